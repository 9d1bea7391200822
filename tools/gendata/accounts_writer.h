#pragma once

#include "loader.h"
#include "prng.h"
#include "shop_data.h"
#include "size_profile.h"

#include <QDate>

namespace pontelo::gendata {

// Receivables, payables and customer-ledger entries falling due from the previous month to the
// next, some of them received or paid.
void writeAccounts(Loader &loader, Prng &prng, const QDate &today, const SizeProfile &profile,
                   ShopData &shop);

} // namespace pontelo::gendata
