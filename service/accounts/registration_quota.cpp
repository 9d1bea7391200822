#include "registration_quota.h"

namespace pontelo::service {
namespace {

constexpr qint64 kHourMs = 3600 * 1000;

int count(Rows rows) {
  return rows.next() ? rows.value(0).toInt() : 0;
}

} // namespace

bool RegistrationQuota::take(const std::string &address) const {
  const QString from = QString::fromStdString(address);
  const qint64 now = clock_.now().toMSecsSinceEpoch();
  bool taken = false;
  database_.write([&](StoreConnection &db) {
    db.run("DELETE FROM cadastros_novos WHERE momento < ?", {now - kHourMs});
    // Read locking, so that two registrations at once on another process count each other.
    const QString lock = QLatin1String(database_.lockingRead());
    if (count(db.run(QStringLiteral("SELECT count(*) FROM cadastros_novos") + lock)) >=
            limits_.inAll ||
        count(
            db.run(QStringLiteral("SELECT count(*) FROM cadastros_novos WHERE endereco = ?") + lock,
                   {from})) >= limits_.perAddress)
      return;
    db.run("INSERT INTO cadastros_novos (endereco, momento) VALUES (?, ?)", {from, now});
    taken = true;
  });
  return taken;
}

} // namespace pontelo::service
