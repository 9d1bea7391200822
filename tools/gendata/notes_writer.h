#pragma once

#include "loader.h"
#include "prng.h"
#include "shop_data.h"
#include "size_profile.h"

#include <QDate>

namespace pontelo::gendata {

// Wholesale fiscal notes (NF-e) over the years of history and today, with their lines, in every
// status: sent "T", cancelled "C", contingency "O", authorised "2" and cancelled after
// authorisation "3".
void writeNotes(Loader &loader, Prng &prng, const QDate &today, const SizeProfile &profile,
                const ShopData &shop);

} // namespace pontelo::gendata
