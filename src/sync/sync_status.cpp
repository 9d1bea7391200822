#include "sync/sync_status.h"

#include "common/atomic_file.h"
#include "common/error.h"
#include "sync/working_hours.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace pontelo {
namespace {

QString timeText(const QDateTime &at) {
  return at.isValid() ? at.toString(Qt::ISODate) : QString();
}

QDateTime parseTime(const QJsonValue &value) {
  return QDateTime::fromString(value.toString(), Qt::ISODate);
}

QString shown(const QDateTime &at) {
  return at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// A timed cycle is due every interval, but only in working hours: the time without a success
// counts from the later of the last success and the start of today's working hours.
bool overdue(const SyncStatus &status, const QDateTime &now) {
  if (!status.automaticSync || status.intervalMinutes <= 0 || !withinWorkingHours(now.time()))
    return false;
  const QDateTime dayStart(now.date(), QTime(kFirstWorkingHour, 0));
  const QDateTime since =
      status.lastSuccess.isValid() && status.lastSuccess > dayStart ? status.lastSuccess : dayStart;
  return since.secsTo(now) > 2 * 60 * status.intervalMinutes;
}

} // namespace

SyncStatus readSyncStatus(const QString &path) {
  QFile file(path);
  if (!file.exists())
    return {};
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("Não foi possível ler o arquivo %1").arg(path));
  QJsonParseError error;
  const QJsonObject o = QJsonDocument::fromJson(file.readAll(), &error).object();
  if (error.error != QJsonParseError::NoError)
    throw Error(
        QStringLiteral("O arquivo %1 não é um estado válido: %2").arg(path, error.errorString()));
  return SyncStatus{
      .lastRun = parseTime(o.value(u"ultimoCiclo")),
      .lastKind =
          o.value(u"tipo").toString() == u"automatico" ? CycleKind::Timed : CycleKind::Manual,
      .lastSucceeded = o.value(u"sucesso").toBool(),
      .lastSuccess = parseTime(o.value(u"ultimoSucesso")),
      .failureStreak = o.value(u"falhasSeguidas").toInt(),
      .failingSince = parseTime(o.value(u"falhandoDesde")),
      .firstFailure = o.value(u"primeiraFalha").toString(),
      .alerted = o.value(u"alertado").toBool(),
      .automaticSync = o.value(u"automatico").toBool(),
      .intervalMinutes = o.value(u"intervaloMinutos").toInteger(),
  };
}

void writeSyncStatus(const QString &path, const SyncStatus &status) {
  const QJsonObject o{
      {QStringLiteral("ultimoCiclo"), timeText(status.lastRun)},
      {QStringLiteral("tipo"), status.lastKind == CycleKind::Timed ? QStringLiteral("automatico")
                                                                   : QStringLiteral("manual")},
      {QStringLiteral("sucesso"), status.lastSucceeded},
      {QStringLiteral("ultimoSucesso"), timeText(status.lastSuccess)},
      {QStringLiteral("falhasSeguidas"), status.failureStreak},
      {QStringLiteral("falhandoDesde"), timeText(status.failingSince)},
      {QStringLiteral("primeiraFalha"), status.firstFailure},
      {QStringLiteral("alertado"), status.alerted},
      {QStringLiteral("automatico"), status.automaticSync},
      {QStringLiteral("intervaloMinutos"), status.intervalMinutes},
  };
  replaceFileContents(path, QJsonDocument(o).toJson(QJsonDocument::Indented));
}

StatusReport statusReport(const SyncStatus &status, const QDateTime &now, const QString &logPath) {
  StatusReport report;
  const QString log = QStringLiteral("Log: %1").arg(logPath);
  if (!status.lastRun.isValid()) {
    report.lines = {QStringLiteral("DESCONHECIDO: nenhum ciclo de sincronização foi executado."),
                    log};
    return report;
  }
  const QString lastSuccess =
      status.lastSuccess.isValid()
          ? QStringLiteral("Última sincronização com sucesso: %1").arg(shown(status.lastSuccess))
          : QStringLiteral("Nenhuma sincronização com sucesso.");
  const bool late = overdue(status, now);
  report.exitCode = status.failureStreak >= 3 || late ? 2 : status.failureStreak > 0 ? 1 : 0;
  const QString level = report.exitCode == 2   ? QStringLiteral("CRÍTICO")
                        : report.exitCode == 1 ? QStringLiteral("ALERTA")
                                               : QStringLiteral("OK");
  QString summary;
  if (status.failureStreak > 0)
    summary = QStringLiteral("%1 falha(s) seguida(s) desde %2: %3")
                  .arg(status.failureStreak)
                  .arg(shown(status.failingSince), status.firstFailure);
  else if (late)
    summary = QStringLiteral("nenhuma sincronização com sucesso em mais de %1 minutos.")
                  .arg(2 * status.intervalMinutes);
  else
    summary =
        QStringLiteral("a última sincronização, em %1, teve sucesso.").arg(shown(status.lastRun));
  report.lines = {level + QStringLiteral(": ") + summary, lastSuccess, log};
  return report;
}

} // namespace pontelo
