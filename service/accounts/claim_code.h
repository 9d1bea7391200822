#pragma once

#include <QString>

namespace pontelo::service {

// The one-time code an operator hands the owner of an approved e-mail: 100 random bits in four
// groups of letters and digits that cannot be mistaken for each other ("7KQ2M-...").
QString newClaimCode();

} // namespace pontelo::service
