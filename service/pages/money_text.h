#pragma once

#include <QString>
#include <optional>

namespace pontelo::service {

// Figures arrive as JSON numbers from a client; one out of range (NaN, infinity, more than 64-bit
// cents hold) is shown as "—", never as a wrapped-around amount.
// An amount the Brazilian way: "R$ 1.234,56", "-R$ 75,00".
QString moneyText(double amount);
// A count with thousands grouped: "12.345"; a fraction is cut off.
QString countText(double count);
// A change in per cent with its sign and one decimal: "+12,5%", "-3,0%", "0,0%".
QString percentText(double percent);
// Whether moneyText shows the amount as a number.
bool showable(double amount);
// The value rounded to a whole number, when it fits in 64 bits.
std::optional<qint64> wholeNumber(double value);

} // namespace pontelo::service
