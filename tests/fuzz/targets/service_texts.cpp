// The page's money, count and duration texts: any double reads as an amount the Brazilian way or
// as "—", never "nan", a minus sign twice or a wrapped-around number.
#include "arrival_check.h"
#include "money_text.h"
#include "property.h"

#include <QRegularExpression>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace pontelo::service;
  using pontelo::fuzz::require;
  if (size < sizeof(double))
    return 0;
  double value = 0;
  std::memcpy(&value, data, sizeof value);

  static const QRegularExpression money(
      QStringLiteral("^(-?R\\$ [0-9]{1,3}(\\.[0-9]{3})*,[0-9]{2}|—)$"));
  static const QRegularExpression count(QStringLiteral("^(-?[0-9]{1,3}(\\.[0-9]{3})*|—)$"));
  const QString amount = moneyText(value);
  require(money.match(amount).hasMatch(), "an amount or a dash", amount);
  require(showable(value) == (amount != u"—"), "showable says what the text shows", amount);
  const QString counted = countText(value);
  require(count.match(counted).hasMatch(), "a count or a dash", counted);
  if (const auto whole = wholeNumber(value))
    require(std::fabs(double(*whole) - value) <= 0.5 + std::fabs(value) * 1e-15,
            "the whole number is the value rounded");
  return 0;
}
