#pragma once

#include "common/clock.h"
#include "common/dialogs.h"
#include "common/log.h"
#include "common/query.h"
#include "mirror/app_connection.h"
#include "mirror/mirror_jobs.h"
#include "support/qt_print.h"
#include "support/app_db.h"
#include "support/local_db.h"

#include <QUuid>

namespace pontelo::test {

class RecordingDialogs final : public Dialogs {
public:
  void showMessage(const QString &text) override { messages.append(text); }
  bool askYesNo(const QString &, const QString &) override { return false; }
  QStringList messages;
};

// 15 April 2025, 10:00: the month is April, the accounts window runs to 30 May.
inline QDateTime testNow() {
  return QDateTime(QDate(2025, 4, 15), QTime(10, 0));
}

// One log event entry as written at testNow() under Brazilian settings.
inline QStringList entry(const QString &message) {
  return {message, QStringLiteral("15/04/2025 - 10:00:00"), QString()};
}

// The parts a job runs with: a fresh local database, the jobs' own app connection and a log.
struct MirrorRun {
  LocalDb local;
  FixedClock clock{testNow()};
  MemoryLog log;
  RecordingDialogs dialogs;
  Query qryAux{local.db()};
  AppConnection conexaoApp{QUuid::createUuid().toString()};
  MirrorJobs jobs{qryAux, conexaoApp, log, clock, dialogs};
};

} // namespace pontelo::test
