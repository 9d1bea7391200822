#pragma once

#include <QString>

namespace pontelo::service {

// An amount the Brazilian way: "R$ 1.234,56", "-R$ 75,00".
QString moneyText(double amount);
// A count with thousands grouped: "12.345".
QString countText(qint64 count);

} // namespace pontelo::service
