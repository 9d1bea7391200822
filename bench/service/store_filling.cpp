#include "store_filling.h"

#include "common/clock.h"
#include "company_store.h"

namespace pontelo::bench {
namespace {

using service::CompanyStore;

QList<service::Registration> companies(const StoreShape &shape) {
  QList<service::Registration> found;
  for (int index = 0; index < shape.companies; ++index)
    found.append({"12.345.678/0001-90", "Loja Ltda", QStringLiteral("Loja %1").arg(index), "Ana",
                  QString::fromLatin1(companyEmail(index)), shape.passwordHash,
                  shape.now.addDays(-CompanyStore::kHistoryDays)});
  return found;
}

// Every post's moment, oldest first: the same for each company. Today's end a minute before now;
// an earlier day's span the day. Each day's last post keeps its document; earlier days keep a
// small body, since the page never reads them, only their row and sales.
QList<service::FilledPost> posts(const StoreShape &shape) {
  QList<service::FilledPost> found;
  const int stepSeconds = 60 * std::max(1, 1440 / shape.headlinesPerDay);
  for (int back = CompanyStore::kHistoryDays; back >= 0; --back) {
    const QDate day = shape.now.date().addDays(-back);
    const QDateTime first = back == 0
                                ? shape.now.addSecs(-qint64(stepSeconds) * shape.headlinesPerDay)
                                : QDateTime(day, QTime(0, 0));
    for (int post = 0; post < shape.headlinesPerDay; ++post) {
      std::optional<QByteArray> document;
      if (post == shape.headlinesPerDay - 1)
        document = back == 0 ? shape.document : QByteArray("{}");
      found.append(
          {first.addSecs(qint64(stepSeconds) * post), day, {100.0 + post, 30.0 + post}, document});
    }
  }
  return found;
}

} // namespace

QByteArray companyEmail(int index) {
  return "loja" + QByteArray::number(index) + "@bench.example";
}

void fillStore(const QString &dataFolder, const StoreShape &shape) {
  const SystemClock clock;
  const service::StoreDatabase database(service::StoreLocation::sqlite(dataFolder));
  service::openCompanyStore(database, clock)->fill({companies(shape), posts(shape)});
}

} // namespace pontelo::bench
