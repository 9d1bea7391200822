#include "figures/figure_text.h"

#include "common/error.h"

#include <charconv>
#include <cmath>
#include <string>

namespace pontelo::uConsultas {

QString naoVazio(const QString &valor) {
  return valor.isEmpty() || valor == u"0" ? QStringLiteral("0") : valor;
}

QString ReplaceVirgulaPonto(const QString &texto) {
  QString result = texto;
  return result.replace(u',', u'.');
}

QString textoFigura(double valor) {
  return valor == 0 ? QStringLiteral("0") : valorRelatorio(valor);
}

// Rounding works on the decimal digits of the 15-digit form, not on the binary value, so a value
// stored just under a half cent (1.005 is 1.00499999...) still rounds up, as the owner expects.
QString valorRelatorio(double valor) {
  if (!std::isfinite(valor))
    throw Error(QStringLiteral("Valor numérico inválido."));
  if (valor == 0)
    return QStringLiteral("0.00");

  // d.dddddddddddddde±x: fifteen significant digits and the decimal exponent.
  char buffer[40];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(valor),
                                       std::chars_format::scientific, 14);
  const std::string text(buffer, end);
  const std::size_t e = text.find('e');
  const std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  const int exponent = std::stoi(text.substr(e + 1));

  // Keep the digits down to the hundredths; the next one decides the rounding.
  const int kept = exponent + 1 + 2;
  std::string cents;
  bool roundUp = false;
  if (kept >= 0) {
    const int available = static_cast<int>(digits.size());
    cents = digits.substr(0, std::min(kept, available));
    cents.append(std::max(kept - available, 0), '0');
    roundUp = kept < available && digits[kept] >= '5';
  }
  if (roundUp) {
    int i = static_cast<int>(cents.size()) - 1;
    while (i >= 0 && cents[i] == '9')
      cents[i--] = '0';
    if (i >= 0)
      ++cents[i];
    else
      cents.insert(cents.begin(), '1');
  }
  if (cents.size() < 3)
    cents.insert(0, 3 - cents.size(), '0');
  const bool zero = cents.find_first_not_of('0') == std::string::npos;

  std::string result;
  if (valor < 0 && !zero)
    result += '-';
  result += cents.substr(0, cents.size() - 2);
  result += '.';
  result += cents.substr(cents.size() - 2);
  return QString::fromLatin1(result.data(), static_cast<qsizetype>(result.size()));
}

QString literalSql(const QString &codigo) {
  QString doubled = codigo;
  doubled.replace(u'\'', QStringLiteral("''"));
  return u'\'' + doubled + u'\'';
}

} // namespace pontelo::uConsultas
