/*
 * Keeps the cycles' status as a JSON file and turns it into the answer monitoring reads. Reading
 * checks the form of counts and flags and raises Error on a bad one, while statusReport judges
 * whether the values agree with each other and with the clock. Only a status that passes is
 * graded, by its failure streak, by the time without a success and by a job that failed in a cycle
 * that went out. Every doubt ends in unknownStatus, so a damaged or contradictory file cannot be
 * reported as OK.
 */
#include "sync/sync_status.h"

#include "common/atomic_file.h"
#include "common/error.h"
#include "settings/sync_interval.h"
#include "sync/working_hours.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cmath>
#include <unistd.h>

namespace pontelo {
namespace {

// More failures in a row than any run could count: a larger number was not written by the program.
constexpr qint64 kMostFailures = 1'000'000'000;

// An invalid time is written as an empty text, which parseTime reads back as invalid, so "never
// happened" survives the round trip. Qt::ISODate drops the milliseconds.
QString timeText(const QDateTime &at) {
  return at.isValid() ? at.toString(Qt::ISODate) : QString();
}

// A missing key, a value that is not text and a text that is no date all give an invalid time
// rather than an Error; untrusted() then finds the contradictions this causes.
QDateTime parseTime(const QJsonValue &value) {
  return QDateTime::fromString(value.toString(), Qt::ISODate);
}

QString shown(const QDateTime &at) {
  return at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// A timed cycle is due every interval, but only in working hours: the time without a success
// counts from the later of the last success and the start of today's working hours.
bool overdue(const SyncStatus &status, const QDateTime &now) {
  // With automatic synchronisation off, no interval set or the hour outside working hours, no
  // cycle is due and nothing can be late.
  if (!status.automaticSync || status.intervalMinutes <= 0 || !withinWorkingHours(now.time()))
    return false;
  const QDateTime dayStart(now.date(), QTime(kFirstWorkingHour, 0));
  // Without this floor the night would count as lateness. With an interval of 30 minutes, a last
  // success yesterday at 21:50 counts from 07:00 today: the limit is 2 * 60 * 30 = 3600 seconds,
  // so 08:00:00 is still on time and 08:00:01 is late.
  const QDateTime since =
      status.lastSuccess.isValid() && status.lastSuccess > dayStart ? status.lastSuccess : dayStart;
  return since.secsTo(now) > 2 * 60 * status.intervalMinutes;
}

// A count the program wrote is a whole JSON number from 0 to `most`; a missing one is 0.
qint64 count(const QJsonObject &o, const QString &key, qint64 most, const QString &path) {
  const QJsonValue value = o.value(key);
  if (value.isUndefined())
    return 0;
  // The default of -1 makes anything but a number fall out of range. 2.0 passes as 2, while 2.5,
  // -1 and the text "2" raise Error.
  const double number = value.toDouble(-1);
  if (!value.isDouble() || number < 0 || number > double(most) || number != std::floor(number))
    throw Error(
        QStringLiteral("O arquivo %1 não é um estado válido: \"%2\" não é um número inteiro "
                       "de 0 a %3.")
            .arg(path, key)
            .arg(most));
  return qint64(number);
}

// A missing key is false, so a file without it still reads; a null, a number or a text is an
// Error.
bool yesOrNo(const QJsonObject &o, const QString &key, const QString &path) {
  const QJsonValue value = o.value(key);
  if (!value.isUndefined() && !value.isBool())
    throw Error(QStringLiteral("O arquivo %1 não é um estado válido: \"%2\" não é true nem false.")
                    .arg(path, key));
  return value.toBool();
}

// Control characters of a logged line would reach a terminal or a monitoring page raw.
QString printable(const QString &text) {
  // Each control character becomes \x and at least two upper-case hex digits: a line feed turns
  // into \x0A, which also keeps a message on its single line. Accented letters pass unchanged.
  QString out;
  for (const QChar c : text) {
    if (c.category() == QChar::Other_Control)
      out += QStringLiteral("\\x") +
             QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
    else
      out += c;
  }
  return out;
}

// A clock set back, or a file from another machine, stamps cycles after now; a little drift is no
// reason to distrust them.
constexpr qint64 kClockDriftSeconds = 5 * 60;

// Why a status the program could have written cannot be taken at its word; empty when it can.
QString untrusted(const SyncStatus &status, const QDateTime &now) {
  // The checks run from contradictions within the status to the comparison with the clock, and the
  // first that applies gives the reason.
  if (status.lastSucceeded && status.failureStreak > 0)
    return QStringLiteral("o estado é inconsistente: o último ciclo teve sucesso com %1 falha(s) "
                          "seguida(s).")
        .arg(status.failureStreak);
  if (status.lastSucceeded && (!status.lastSuccess.isValid() || !status.lastRun.isValid()))
    return QStringLiteral(
        "o estado é inconsistente: o último ciclo teve sucesso e não há data do sucesso.");
  // Equal times are right: a successful cycle stamps both with the same moment.
  if (status.lastSuccess.isValid() && status.lastRun.isValid() &&
      status.lastSuccess > status.lastRun)
    return QStringLiteral("o estado é inconsistente: o último sucesso vem depois do último ciclo.");
  // Expects a status with at least one cycle. One that never ran has this same shape, so
  // statusReport answers that case before it calls here.
  if (!status.lastSucceeded && status.failureStreak == 0)
    return QStringLiteral(
        "o estado é inconsistente: o último ciclo falhou e não há falhas seguidas.");
  if (status.intervalMinutes < 0 || status.intervalMinutes > kMostSyncMinutes)
    return QStringLiteral("o estado é inconsistente: intervalo de %1 minutos.")
        .arg(status.intervalMinutes);
  // secsTo is positive when the stamp lies after now: 300 seconds ahead still pass, 301 do not.
  // Invalid times are skipped, as a status without a success or a streak has them.
  for (const QDateTime &at : {status.lastRun, status.lastSuccess, status.failingSince})
    if (at.isValid() && now.secsTo(at) > kClockDriftSeconds)
      return QStringLiteral("o estado registra %1, depois de agora (%2): o relógio do sistema "
                            "mudou?")
          .arg(shown(at), shown(now));
  return {};
}

} // namespace

QString shownFailure(const SyncStatus &status) {
  return status.cause.isEmpty() ? status.firstFailure : status.cause;
}

SyncStatus readSyncStatus(const QString &path) {
  QFile file(path);
  // The empty status has no last run, which statusReport answers as "no cycle yet" instead of as a
  // damaged file.
  if (!file.exists())
    return {};
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("Não foi possível ler o arquivo %1").arg(path));
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  // An empty file ends here too, since no text at all is not valid JSON.
  if (error.error != QJsonParseError::NoError)
    throw Error(
        QStringLiteral("O arquivo %1 não é um estado válido: %2").arg(path, error.errorString()));
  const QJsonObject o = document.object();
  // The fields must follow the order of SyncStatus, as designated initialisers require. A "tipo"
  // other than "automatico", or none, reads as manual. The cast to int loses nothing, because
  // count() has already refused more than kMostFailures.
  return SyncStatus{
      .lastRun = parseTime(o.value(u"ultimoCiclo")),
      .lastKind =
          o.value(u"tipo").toString() == u"automatico" ? CycleKind::Timed : CycleKind::Manual,
      .lastSucceeded = yesOrNo(o, QStringLiteral("sucesso"), path),
      .lastSuccess = parseTime(o.value(u"ultimoSucesso")),
      .failureStreak = int(count(o, QStringLiteral("falhasSeguidas"), kMostFailures, path)),
      .failingSince = parseTime(o.value(u"falhandoDesde")),
      .firstFailure = o.value(u"primeiraFalha").toString(),
      .cause = o.value(u"causa").toString(),
      .failedJob = o.value(u"falhaDeTarefa").toString(),
      .alerted = yesOrNo(o, QStringLiteral("alertado"), path),
      .automaticSync = yesOrNo(o, QStringLiteral("automatico"), path),
      .intervalMinutes = count(o, QStringLiteral("intervaloMinutos"), kMostSyncMinutes, path),
  };
}

// The keys must match those readSyncStatus looks up: a key renamed on one side alone would read as
// missing and quietly take its default.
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
      {QStringLiteral("causa"), status.cause},
      {QStringLiteral("falhaDeTarefa"), status.failedJob},
      {QStringLiteral("alertado"), status.alerted},
      {QStringLiteral("automatico"), status.automaticSync},
      {QStringLiteral("intervaloMinutos"), status.intervalMinutes},
  };
  replaceFileContents(path, QJsonDocument(o).toJson(QJsonDocument::Indented));
}

QString statusFileUnwritable(const QString &path) {
  const QFileInfo file(path);
  // Another user's file is left unjudged, because the access checks below answer for this
  // process's rights and not for its owner's.
  if (!file.exists() || file.ownerId() != ::geteuid())
    return {};
  // The mode bits are looked at apart from access(), which grants root writing even on a file of
  // mode 0444.
  constexpr QFileDevice::Permissions anyWrite =
      QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  // The program's own writer refuses a file without any write permission, as Windows does.
  if (!(file.permissions() & anyWrite))
    return QStringLiteral("o arquivo de estado %1 é somente leitura: os ciclos não podem gravar "
                          "nele.")
        .arg(path);
  for (const QString &target : {path, file.absolutePath()})
    if (::access(QFile::encodeName(target).constData(), W_OK) != 0)
      return QStringLiteral("o arquivo de estado %1 não pode ser gravado (%2: %3).")
          .arg(path, target, qt_error_string(errno));
  return {};
}

// The reason may carry text from outside the program, so it goes through printable() to stay one
// plain line.
StatusReport unknownStatus(const QString &reason, const QString &logPath) {
  return StatusReport{.exitCode = 3,
                      .lines = {QStringLiteral("DESCONHECIDO: ") + printable(reason),
                                QStringLiteral("Log: %1").arg(logPath)}};
}

StatusReport statusReport(const SyncStatus &status, const QDateTime &now, const QString &logPath) {
  // Must come before untrusted(), which would call a fresh status inconsistent: no success and no
  // failures in a row.
  if (!status.lastRun.isValid())
    return unknownStatus(QStringLiteral("nenhum ciclo de sincronização foi executado."), logPath);
  if (const QString why = untrusted(status, now); !why.isEmpty())
    return unknownStatus(why, logPath);
  StatusReport report;
  const QString lastSuccess =
      status.lastSuccess.isValid()
          ? QStringLiteral("Última sincronização com sucesso: %1").arg(shown(status.lastSuccess))
          : QStringLiteral("Nenhuma sincronização com sucesso.");
  const bool late = overdue(status, now);
  // A streak outranks a failed job, so this holds only after a cycle that counted as a success.
  const bool degraded = status.failureStreak == 0 && !status.failedJob.isEmpty();
  // Three failures in a row or a late success give 2, one or two failures or a degraded cycle 1. A
  // single failure that is also late gives 2.
  report.exitCode = status.failureStreak >= kFailuresForAlert || late ? 2
                    : status.failureStreak > 0 || degraded            ? 1
                                                                      : 0;
  const QString level = report.exitCode == 2   ? QStringLiteral("CRÍTICO")
                        : report.exitCode == 1 ? QStringLiteral("ALERTA")
                                               : QStringLiteral("OK");
  // The summary names a streak first, even when lateness set the level. Each failure text goes in
  // by the same arg() call as its date, so a "%1" inside it is not taken for a placeholder.
  QString summary;
  if (status.failureStreak > 0)
    summary = QStringLiteral("%1 falha(s) seguida(s) desde %2: %3")
                  .arg(status.failureStreak)
                  .arg(shown(status.failingSince), printable(shownFailure(status)));
  else if (late)
    summary = QStringLiteral("nenhuma sincronização com sucesso em mais de %1 minutos.")
                  .arg(2 * status.intervalMinutes);
  else if (degraded)
    summary = QStringLiteral("a última sincronização, em %1, enviou o documento, mas uma tarefa "
                             "falhou: %2")
                  .arg(shown(status.lastRun), printable(status.failedJob));
  else
    summary =
        QStringLiteral("a última sincronização, em %1, teve sucesso.").arg(shown(status.lastRun));
  report.lines = {level + QStringLiteral(": ") + summary, lastSuccess,
                  QStringLiteral("Log: %1").arg(logPath)};
  return report;
}

} // namespace pontelo
