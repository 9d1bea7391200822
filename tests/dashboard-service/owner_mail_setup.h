#pragma once

#include "company_store.h"
#include "store_location.h"
#include "support/preloaded_clock.h"
#include "support/scoped_variable.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimeZone>

namespace pontelo::test {

// What the owner's e-mail cases share, on one store or on a cluster: the shop's weeks in the
// store, the service's arguments for a mail server, and the service's clock under libfaketime.

inline constexpr char kShop[] = "Padaria Pão Quente";
inline const QTimeZone kZone(QByteArrayLiteral("America/Sao_Paulo"));
inline const QString kPageUrl = QStringLiteral("http://painel.example");

// The Monday the tests live on: one ahead of the real one, so the mail server's certificate,
// made now, already holds.
QDate testMonday();
QDateTime shopTime(int days, int hour, int minute, const QTimeZone &zone = kZone);

// The companies, each with four weeks of a bakery open Monday to Saturday, 08:00 to 18:00, and
// the owner's choices; the shops in a zone other than the service's have their owner's choice of
// it.
void prepareStore(const service::StoreLocation &location, const QStringList &emails,
                  const service::MailChoices &choices, const QTimeZone &zone = kZone);

// The service's mail options: the server and the authority its certificate is from.
QStringList mailArguments(const QString &smtp, const QString &authority);

// The service's system clock, as libfaketime shows it to the service's processes only.
class FakedTime final {
public:
  explicit FakedTime(const QDateTime &start) { set(start); }
  void set(const QDateTime &at);
  QString file() const;

private:
  QTemporaryDir folder_;
};

// Until it goes, the processes started see the faked clock; the monotonic clock stays real, so
// the service's own time-outs keep their length.
class UnderFakedTime final {
public:
  explicit UnderFakedTime(const FakedTime &time);

private:
  ScopedVariable zone_{"TZ", QStringLiteral("UTC")};
  PreloadedClock clock_;
};

} // namespace pontelo::test
