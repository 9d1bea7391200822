// The company page drawn from any document the service accepts and any run of stored days: never
// a crash, every text of the document escaped, and one whole page.
#include "company_page.h"
#include "dashboard_document.h"
#include "property.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// The same value with every character that HTML gives a meaning ('<', '&', '"') replaced by one
// that no key of the document holds, so the page keeps its shape.
QJsonValue withoutMarkup(const QJsonValue &value) {
  const auto plain = [](QString text) {
    for (QChar &c : text)
      if (c == u'<' || c == u'&' || c == u'"')
        c = u'~';
    return text;
  };
  if (value.isString())
    return plain(value.toString());
  if (value.isObject()) {
    QJsonObject object;
    const QJsonObject source = value.toObject();
    for (auto it = source.begin(); it != source.end(); ++it)
      object.insert(plain(it.key()), withoutMarkup(it.value()));
    return object;
  }
  if (value.isArray()) {
    QJsonArray array;
    for (const QJsonValue &item : value.toArray())
      array.append(withoutMarkup(item));
    return array;
  }
  return value;
}

// How many characters of the page open a tag, quote an attribute or start no entity: text that
// reached the page unescaped adds to them.
std::array<qsizetype, 3> markupCount(const QByteArray &page) {
  static const QRegularExpression entity(QStringLiteral("^&(?:[A-Za-z]+|#[0-9]+|#x[0-9A-Fa-f]+);"));
  const QString text = QString::fromUtf8(page);
  qsizetype bareAmpersands = 0;
  for (qsizetype at = text.indexOf(u'&'); at >= 0; at = text.indexOf(u'&', at + 1))
    if (!entity.match(QStringView(text).mid(at, 16)).hasMatch())
      ++bareAmpersands;
  return {page.count('<'), page.count('"'), bareAmpersands};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace pontelo::service;
  using pontelo::fuzz::require;
  // The first byte tells how many stored days follow as doubles; the rest is the document.
  if (size < 1)
    return 0;
  const std::size_t dayCount = std::min<std::size_t>(data[0], (size - 1) / sizeof(double));
  const QDateTime now(QDate(2026, 3, 31), QTime(21, 30));
  QList<DaySales> days;
  for (std::size_t i = 0; i < dayCount; ++i) {
    double amount = 0;
    std::memcpy(&amount, data + 1 + i * sizeof(double), sizeof amount);
    days.append({now.date().addDays(qint64(i) - qint64(dayCount)), amount});
  }
  const std::size_t offset = 1 + dayCount * sizeof(double);
  const QByteArray document(reinterpret_cast<const char *>(data + offset),
                            qsizetype(size - offset));
  if (!readDashboardDocument(document))
    return 0;

  // The first two stored amounts stand for where last week and yesterday stood by this hour.
  const auto stored = [&days](qsizetype i) {
    return i < days.size() ? std::optional<double>(days[i].amount) : std::nullopt;
  };
  const auto pageOf = [&](const QByteArray &body) {
    CompanyView view;
    view.email = QStringLiteral("loja@exemplo.com.br");
    view.keyBound = true;
    view.figures = documentFigures(body, {now, days, stored(0), stored(1)});
    view.now = now;
    return companyPage(view);
  };
  const QByteArray page = pageOf(document);
  require(page.startsWith("<!DOCTYPE html>"), "a page", QString::fromUtf8(page.left(40)));
  require(page.trimmed().endsWith("</html>"), "one whole page");
  const QByteArray plain =
      QJsonDocument(withoutMarkup(QJsonDocument::fromJson(document).object()).toObject())
          .toJson(QJsonDocument::Compact);
  if (!readDashboardDocument(plain))
    return 0;
  require(markupCount(page) == markupCount(pageOf(plain)), "every text of the document is escaped");
  return 0;
}
