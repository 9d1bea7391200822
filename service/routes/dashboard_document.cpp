#include "dashboard_document.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <simdjson.h>
#include <string_view>

namespace pontelo::service {
namespace {

using simdjson::dom::element_type;

struct Section {
  const char *name;
  element_type type;
};

const Section kSections[] = {
    {"notasFiscais", element_type::OBJECT}, {"vendas", element_type::OBJECT},
    {"f_pagamentos", element_type::OBJECT}, {"caixa", element_type::OBJECT},
    {"cadastros", element_type::OBJECT},    {"contasReceber", element_type::OBJECT},
    {"contasPagar", element_type::OBJECT},  {"caixasAbertos", element_type::ARRAY},
    {"topProdutos", element_type::ARRAY},   {"lucrosPresumidos", element_type::OBJECT},
};

// A number written with digits other than zero reads as zero only past the smallest double: with
// a negative exponent, or hundreds of zeros after its point. A text with neither, even inside its
// strings, holds no such number, and its zeros are zeros as written.
bool mayHoldAnUnderflow(const QByteArray &text) {
  for (qsizetype at = text.indexOf('-', 1); at > 0 && at + 1 < text.size();
       at = text.indexOf('-', at + 1))
    if ((text[at - 1] == 'e' || text[at - 1] == 'E') && text[at + 1] >= '0' && text[at + 1] <= '9')
      return true;
  static const QByteArray kLongZeros(300, '0');
  return text.contains(kLongZeros);
}

// The pages read a stored document with Qt's parser, so a document is taken only when that parser
// takes it. simdjson decides most posts at a tenth of the cost; where the two may differ, Qt's
// parse decides: a text simdjson refuses (Qt also takes a raw tab inside a string, a lone
// surrogate escape), and a zero that may be a fraction rounded to nothing (Qt refuses a number
// that underflows).
bool qtWouldDiffer(const simdjson::dom::element &value, bool underflowPossible) {
  switch (value.type()) {
  case element_type::OBJECT:
    for (const simdjson::dom::key_value_pair field : simdjson::dom::object(value))
      if (qtWouldDiffer(field.value, underflowPossible))
        return true;
    return false;
  case element_type::ARRAY:
    for (const simdjson::dom::element item : simdjson::dom::array(value))
      if (qtWouldDiffer(item, underflowPossible))
        return true;
    return false;
  case element_type::DOUBLE:
    return underflowPossible && double(value) == 0;
  default:
    return false;
  }
}

// As Qt reads an object: when a name repeats, its last value counts.
std::optional<simdjson::dom::element> member(const simdjson::dom::element &object,
                                             std::string_view name) {
  std::optional<simdjson::dom::element> found;
  if (!object.is_object())
    return found;
  for (const simdjson::dom::key_value_pair field : simdjson::dom::object(object))
    if (field.key == name)
      found = field.value;
  return found;
}

std::optional<double> finite(const std::optional<simdjson::dom::element> &value) {
  if (!value || !value->is_number())
    return std::nullopt;
  const double number = double(*value);
  return std::isfinite(number) ? std::optional(number) : std::nullopt;
}

std::optional<Headline> headlineOf(const simdjson::dom::element &root) {
  if (!root.is_object())
    return std::nullopt;
  for (const Section &section : kSections) {
    const std::optional<simdjson::dom::element> value = member(root, section.name);
    if (!value || value->type() != section.type)
      return std::nullopt;
  }
  std::optional<simdjson::dom::element> today = member(root, "lucrosPresumidos");
  for (const char *level : {"relatorioVendas", "diario"})
    if (today)
      today = member(*today, level);
  if (!today)
    return Headline{};
  return Headline{finite(member(*today, "vendasDia")), finite(member(*today, "lucroDia"))};
}

std::optional<double> finite(const QJsonValue &value) {
  if (!value.isDouble() || !std::isfinite(value.toDouble()))
    return std::nullopt;
  return value.toDouble();
}

// The document as Qt reads it, for the texts where simdjson may differ.
std::optional<Headline> headlineThroughQt(const QByteArray &text) {
  QJsonParseError error;
  const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
  if (error.error != QJsonParseError::NoError || !parsed.isObject())
    return std::nullopt;
  const QJsonObject root = parsed.object();
  for (const Section &section : kSections) {
    const QJsonValue value = root.value(QLatin1String(section.name));
    if (!(section.type == element_type::ARRAY ? value.isArray() : value.isObject()))
      return std::nullopt;
  }
  const QJsonValue today = root[u"lucrosPresumidos"][u"relatorioVendas"][u"diario"];
  return Headline{finite(today[u"vendasDia"]), finite(today[u"lucroDia"])};
}

} // namespace

std::optional<Headline> readDashboardDocument(const QByteArray &text) {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (parser.parse(text.constData(), std::size_t(text.size())).get(root) ||
      qtWouldDiffer(root, mayHoldAnUnderflow(text)))
    return headlineThroughQt(text);
  return headlineOf(root);
}

} // namespace pontelo::service
