/*
 * Accepts a posted body only when it is a JSON object holding the expected top-level sections,
 * then reads two figures of the day from it. A wrong shape rejects the whole document; a missing
 * or non-numeric figure only leaves that figure empty.
 */
#include "dashboard_document.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace pontelo::service {
namespace {

struct Section {
  const char *name;
  QJsonValue::Type type;
};

const Section kSections[] = {
    {"notasFiscais", QJsonValue::Object}, {"vendas", QJsonValue::Object},
    {"f_pagamentos", QJsonValue::Object}, {"caixa", QJsonValue::Object},
    {"cadastros", QJsonValue::Object},    {"contasReceber", QJsonValue::Object},
    {"contasPagar", QJsonValue::Object},  {"caixasAbertos", QJsonValue::Array},
    {"topProdutos", QJsonValue::Array},   {"lucrosPresumidos", QJsonValue::Object},
};

std::optional<double> finite(const QJsonValue &value) {
  if (!value.isDouble() || !std::isfinite(value.toDouble()))
    return std::nullopt;
  return value.toDouble();
}

} // namespace

std::optional<Headline> readDashboardDocument(const QByteArray &text) {
  QJsonParseError error;
  const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
  if (error.error != QJsonParseError::NoError || !parsed.isObject())
    return std::nullopt;
  const QJsonObject root = parsed.object();
  // A missing name reads as Undefined, which equals neither listed type, so absence and wrong type
  // fail alike.
  for (const Section &section : kSections)
    if (root.value(QLatin1String(section.name)).type() != section.type)
      return std::nullopt;
  // Indexing a value that is not an object gives Undefined, so the inner levels need no checks.
  const QJsonValue today = root[u"lucrosPresumidos"][u"relatorioVendas"][u"diario"];
  return Headline{finite(today[u"vendasDia"]), finite(today[u"lucroDia"])};
}

} // namespace pontelo::service
