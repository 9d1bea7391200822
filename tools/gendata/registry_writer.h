#pragma once

#include "loader.h"
#include "prng.h"
#include "shop_data.h"
#include "size_profile.h"

namespace pontelo::gendata {

// The company, its city, the empty config row, users, sellers, people, products and payment forms.
ShopData writeRegistry(Loader &loader, Prng &prng, const SizeProfile &profile);

} // namespace pontelo::gendata
