// The document's money texts: any finite amount gives digits, a point and two decimals (or "0"),
// one sign at most; a value that is no amount is an Error, never "nan" in the document.
#include "figures/figure_text.h"
#include "common/error.h"
#include "property.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace pontelo::uConsultas;
  using pontelo::fuzz::require;
  if (size < sizeof(double))
    return 0;
  double value = 0;
  std::memcpy(&value, data, sizeof value);

  static const QRegularExpression amount(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
  if (!std::isfinite(value)) {
    bool refused = false;
    try {
      valorRelatorio(value);
    } catch (const pontelo::Error &) {
      refused = true;
    }
    require(refused, "a value that is no amount is refused");
    return 0;
  }
  const QString report = valorRelatorio(value);
  require(amount.match(report).hasMatch(), "a report amount has two decimals", report);
  const QString figure = textoFigura(value);
  require(figure == u"0" || amount.match(figure).hasMatch(), "a figure is 0 or an amount", figure);
  // Rounded to cents, the text is the value within half a cent (and the 15 digits it keeps).
  // Read back wider than a double: fifteen digits of the largest double round up past its range.
  const long double back = std::strtold(report.toLatin1().constData(), nullptr);
  require(std::fabs(back - value) <= 0.005L + std::fabs(value) * 1e-14L, "the text is the value",
          report);
  return 0;
}
