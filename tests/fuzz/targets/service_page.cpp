// The company page drawn from any document the service accepts and any run of stored days: never
// a crash, every text of the document escaped, and one whole page.
#include "company_page.h"
#include "dashboard_document.h"
#include "property.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>
#include <cstring>

namespace {

// Texts of the document that would change the page if they reached it unescaped.
void collectMarkup(const QJsonValue &value, QList<QByteArray> &found) {
  if (value.isString()) {
    const QString text = value.toString();
    if (text.contains(u'<') || text.contains(u'&') || text.contains(u'"'))
      found.append(text.toUtf8());
  } else if (value.isObject()) {
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
      collectMarkup(QJsonValue(it.key()), found);
      collectMarkup(it.value(), found);
    }
  } else if (value.isArray()) {
    for (const QJsonValue &item : value.toArray())
      collectMarkup(item, found);
  }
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

  CompanyView view;
  view.email = QStringLiteral("loja@exemplo.com.br");
  view.keyBound = true;
  // The first two stored amounts stand for where last week and yesterday stood by this hour.
  const auto stored = [&days](qsizetype i) {
    return i < days.size() ? std::optional<double>(days[i].amount) : std::nullopt;
  };
  view.figures = documentFigures(document, {now, days, stored(0), stored(1)});
  view.now = now;
  const QByteArray page = companyPage(view);
  require(page.startsWith("<!DOCTYPE html>"), "a page", QString::fromUtf8(page.left(40)));
  require(page.trimmed().endsWith("</html>"), "one whole page");
  QList<QByteArray> markup;
  collectMarkup(QJsonDocument::fromJson(document).object(), markup);
  for (const QByteArray &text : markup)
    require(!page.contains(text), "every text of the document is escaped", QString::fromUtf8(text));
  return 0;
}
