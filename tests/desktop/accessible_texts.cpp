/*
 * Reads what a program shows through a Python script run as a child process, which prints JSON
 * lines. onScreen() takes one snapshot, while ComingOnScreen keeps the script listening and
 * collects its lines as they arrive; both go through parseLine().
 */
#include "accessible_texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace pontelo::test {
namespace {

// The reader is a script: the bus is easiest to walk with its own Python binding.
const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kReader = QStringLiteral(PONTELO_SOURCE_DIR "/tests/desktop/accessible_texts.py");
// How long a watch listens at most; the cases that use one finish well before.
constexpr int kWatchSeconds = 60;

// A line that is not a JSON array gives an empty list.
ShownObjects parseLine(const QByteArray &line) {
  ShownObjects objects;
  const QJsonArray list = QJsonDocument::fromJson(line).array();
  for (const QJsonValue &value : list) {
    const QJsonObject o = value.toObject();
    objects.append({o[u"role"].toString(), o[u"name"].toString(), o[u"text"].toString(),
                    QRect(o[u"x"].toInt(), o[u"y"].toInt(), o[u"w"].toInt(), o[u"h"].toInt())});
  }
  return objects;
}

} // namespace

bool shows(const ShownObjects &objects, const QString &role, const QString &name) {
  return !find(objects, role, name).role.isEmpty();
}

// An empty name matches any name, so the first object of the role is returned.
ShownObject find(const ShownObjects &objects, const QString &role, const QString &name) {
  for (const ShownObject &o : objects)
    if (o.role == role && (name.isEmpty() || o.name == name))
      return o;
  return {};
}

ShownObjects onScreen(qint64 pid) {
  QProcess reader;
  reader.start(kPython, {kReader, QStringLiteral("tree"), QString::number(pid)});
  reader.waitForFinished(10000);
  return parseLine(reader.readAllStandardOutput().trimmed());
}

ComingOnScreen::ComingOnScreen(qint64 pid) {
  reader_.start(kPython, {kReader, QStringLiteral("shown"), QString::number(pid),
                          QString::number(kWatchSeconds)});
  // It listens once it says so.
  while (!unread_.contains("ready\n") && reader_.waitForReadyRead(10000))
    unread_ += reader_.readAllStandardOutput();
  // The marker's six bytes go; whatever arrived behind them stays for seen().
  if (const qsizetype ready = unread_.indexOf("ready\n"); ready >= 0)
    unread_.remove(0, ready + 6);
}

// Ends the script now instead of letting it listen for its full time.
ComingOnScreen::~ComingOnScreen() {
  reader_.kill();
  reader_.waitForFinished();
}

QList<ShownObjects> ComingOnScreen::seen() {
  reader_.waitForReadyRead(100);
  unread_ += reader_.readAllStandardOutput();
  // Only complete lines are parsed. A piece without its newline stays in unread_ until a later
  // call brings the rest.
  for (qsizetype end = unread_.indexOf('\n'); end >= 0; end = unread_.indexOf('\n')) {
    seen_.append(parseLine(unread_.left(end)));
    unread_.remove(0, end + 1);
  }
  return seen_;
}

} // namespace pontelo::test
