#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

namespace pontelo::test {

// A message as the mail server kept it: its headers (names in lower case, encoded words decoded)
// and its two parts decoded.
struct ReceivedMail {
  QByteArray raw;
  QMap<QByteArray, QString> headers;
  QString text;
  QString html;

  QString header(const char *name) const { return headers.value(QByteArray(name).toLower()); }
};

// Debian's aiosmtpd on a free loopback port, run by Debian's python, STARTTLS required with a
// certificate of a private authority of its own; every message lands in a Maildir. Stopped by
// its pid; started again on the same port and Maildir. Each message is answered `answerAfter`
// after its data arrived.
class LoopbackMailServer final {
public:
  explicit LoopbackMailServer(std::chrono::milliseconds answerAfter = {});
  ~LoopbackMailServer();
  LoopbackMailServer(const LoopbackMailServer &) = delete;
  LoopbackMailServer &operator=(const LoopbackMailServer &) = delete;

  // Why it could not run (aiosmtpd or openssl missing); empty when it can.
  const QString &missing() const { return missing_; }
  bool start();
  void stop();
  int port() const { return port_; }
  QString url() const { return QStringLiteral("smtp://127.0.0.1:%1").arg(port_); }
  QString authority() const { return folder_.filePath(QStringLiteral("ca.pem")); }

  // The messages received so far, oldest first.
  QList<ReceivedMail> messages() const;
  // Waits up to `seconds` for at least `count` messages; the messages then.
  QList<ReceivedMail> waitFor(int count, int seconds) const;

private:
  QTemporaryDir folder_;
  int port_ = 0;
  std::chrono::milliseconds answerAfter_;
  QString missing_;
  std::unique_ptr<QProcess> process_;
};

// The message as the server kept it, parsed.
ReceivedMail parseMail(const QByteArray &raw);

} // namespace pontelo::test
