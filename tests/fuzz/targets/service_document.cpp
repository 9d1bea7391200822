// The check of a posted document takes exactly what the pages' parser (Qt's) takes, and reads the
// same headline from it: a document it stores always draws, and one it refuses never would.
#include "dashboard_document.h"
#include "property.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>

namespace {

const char *const kObjects[] = {"notasFiscais", "vendas",          "f_pagamentos",
                                "caixa",        "cadastros",       "contasReceber",
                                "contasPagar",  "lucrosPresumidos"};
const char *const kArrays[] = {"caixasAbertos", "topProdutos"};

// What the pages' parser makes of the text: nothing when it is no document.
std::optional<pontelo::service::Headline> asThePagesReadIt(const QByteArray &text) {
  QJsonParseError error;
  const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
  if (error.error != QJsonParseError::NoError || !parsed.isObject())
    return std::nullopt;
  const QJsonObject root = parsed.object();
  for (const char *name : kObjects)
    if (!root.value(QLatin1String(name)).isObject())
      return std::nullopt;
  for (const char *name : kArrays)
    if (!root.value(QLatin1String(name)).isArray())
      return std::nullopt;
  const QJsonValue today = root[u"lucrosPresumidos"][u"relatorioVendas"][u"diario"];
  const auto number = [](const QJsonValue &value) -> std::optional<double> {
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
      return std::nullopt;
    return value.toDouble();
  };
  return pontelo::service::Headline{number(today[u"vendasDia"]), number(today[u"lucroDia"])};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using pontelo::fuzz::require;
  const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
  const auto checked = pontelo::service::readDashboardDocument(text);
  const auto expected = asThePagesReadIt(text);
  require(bool(checked) == bool(expected), "taken exactly when the pages' parser takes it",
          QString::fromUtf8(text.left(200)));
  if (checked)
    require(checked->daySales == expected->daySales && checked->dayProfit == expected->dayProfit,
            "the same headline as the pages' parser reads");
  return 0;
}
