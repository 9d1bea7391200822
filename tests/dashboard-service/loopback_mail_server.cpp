/*
 * Runs a local SMTP server as a child process and reads back the mail it stored. The constructor
 * prepares certificates and a port, start launches the Python script and waits for its ready word,
 * and messages parses the files the server left in its Maildir. Folder and port belong to the
 * object, not the process, so mail and address survive a stop and a new start. Check missing()
 * before calling start.
 */
#include "loopback_mail_server.h"

#include "support/free_port.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>

namespace pontelo::test {
namespace {

const QString kScript =
    QStringLiteral(PONTELO_SOURCE_DIR "/tests/dashboard-service/mail_server.py");

// True only for a normal exit with code 0 within 30 seconds; a program that cannot be started
// gives false too. The relative file names in the arguments resolve against the folder.
bool run(const QString &program, const QStringList &arguments, const QString &folder) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.start(program, arguments);
  return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

// The authority and the server's certificate for 127.0.0.1, as the service's HTTPS tests make
// theirs.
bool makeCertificates(const QString &folder) {
  const QString openssl = QStringLiteral("openssl");
  QFile extensions(QDir(folder).filePath(QStringLiteral("server.ext")));
  if (!extensions.open(QIODevice::WriteOnly) ||
      !extensions.write("basicConstraints=critical,CA:FALSE\n"
                        "keyUsage=critical,digitalSignature,keyEncipherment\n"
                        "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1\n"))
    return false;
  // Closing flushes the text to disk, where the separate openssl process reads it.
  extensions.close();
  // -nodes leaves the private keys unencrypted, so no passphrase is asked for.
  const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
  // The order matters: the self-signed authority comes first, then the server's key and request,
  // then the certificate signed from both. The && chain stops at the first failure, since the last
  // step needs the files of the earlier two.
  return run(openssl,
             QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                 QStringList{
                     QStringLiteral("-days"), QStringLiteral("400"), QStringLiteral("-subj"),
                     QStringLiteral("/CN=Pontelo mail test CA"), QStringLiteral("-addext"),
                     QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                     QStringLiteral("keyUsage=critical,keyCertSign,cRLSign"),
                     QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                     QStringLiteral("ca.pem")},
             folder) &&
         run(openssl,
             QStringList{QStringLiteral("req"), QStringLiteral("-new")} + ec +
                 QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                             QStringLiteral("-keyout"), QStringLiteral("server.key"),
                             QStringLiteral("-out"), QStringLiteral("server.csr")},
             folder) &&
         run(openssl,
             {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
              QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
              QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
              QStringLiteral("-days"), QStringLiteral("400"), QStringLiteral("-extfile"),
              QStringLiteral("server.ext"), QStringLiteral("-out"), QStringLiteral("server.pem")},
             folder);
}

// Expects CRLF line ends, which parseMail ensures: "=\r\n" is a soft break and vanishes, while
// "=C3=A1" becomes the two UTF-8 bytes of "á". An '=' with fewer than two bytes after it is kept
// as it is.
QByteArray quotedPrintableDecoded(const QByteArray &text) {
  QByteArray out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '=' && i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
      i += 2;
    } else if (text[i] == '=' && i + 2 < text.size()) {
      out += char(text.mid(i + 1, 2).toInt(nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Decodes base64 words marked UTF-8 and copies the text between them unchanged:
// "=?UTF-8?B?T2zDoQ==?=" becomes "Olá". Words in another charset or encoding stay as written.
QString headerDecoded(const QByteArray &value) {
  static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="));
  QString text = QString::fromUtf8(value);
  text.replace(QStringLiteral("?=\r\n =?"), QStringLiteral("?==?"));
  QString out;
  qsizetype at = 0;
  for (auto it = word.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    out += text.mid(at, m.capturedStart() - at);
    out += QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
    at = m.capturedEnd();
  }
  return out + text.mid(at);
}

} // namespace

ReceivedMail parseMail(const QByteArray &raw) {
  ReceivedMail mail;
  mail.raw = raw;
  // Going to LF first and then to CRLF gives one line ending whatever was stored; replacing "\n"
  // directly would turn "\r\n" into "\r\r\n".
  const QByteArray text = QByteArray(raw).replace("\r\n", "\n").replace("\n", "\r\n");
  const qsizetype end = text.indexOf("\r\n\r\n");
  QByteArray name;
  for (const QByteArray &line : text.left(end).split('\n')) {
    const QByteArray clean = line.endsWith('\r') ? line.chopped(1) : line;
    // A line that starts with a space or tab continues the header named last. It is joined without
    // a space, so encoded words folded over two lines meet again.
    if ((clean.startsWith(' ') || clean.startsWith('\t')) && !name.isEmpty()) {
      mail.headers[name] += headerDecoded(clean.trimmed());
      continue;
    }
    const qsizetype colon = clean.indexOf(':');
    name = clean.left(colon).trimmed().toLower();
    // A repeated header overwrites the earlier one, so the last stays.
    mail.headers[name] = headerDecoded(clean.mid(colon + 1).trimmed());
  }
  const QRegularExpression boundary(QStringLiteral("boundary=\"([^\"]+)\""));
  const QByteArray mark = "--" + boundary.match(mail.header("content-type")).captured(1).toLatin1();
  const QByteArray body = text.mid(end + 4);
  QList<QByteArray> parts;
  // Cuts the body at each boundary mark and steps past it. With no further mark the rest becomes
  // the last piece, and at then passes the end, which stops the loop.
  for (qsizetype at = 0, next; at < body.size(); at = next + mark.size()) {
    next = body.indexOf(mark, at);
    if (next < 0)
      next = body.size();
    parts.append(body.mid(at, next - at));
  }
  for (const QByteArray &part : parts) {
    const qsizetype bodyAt = part.indexOf("\r\n\r\n");
    // A piece without a blank line has no headers to tell its type, such as the "--" left after
    // the closing mark.
    if (bodyAt < 0)
      continue;
    // The escapes are undone to bytes before the UTF-8 decoding, because one character may span
    // several of them.
    QString decoded = QString::fromUtf8(quotedPrintableDecoded(part.mid(bodyAt + 4)));
    decoded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (part.left(bodyAt).contains("text/plain"))
      mail.text = decoded;
    else if (part.left(bodyAt).contains("text/html"))
      mail.html = decoded;
  }
  return mail;
}

LoopbackMailServer::LoopbackMailServer(std::chrono::milliseconds answerAfter)
    : answerAfter_(answerAfter) {
  if (!QFileInfo::exists(QStringLiteral("/usr/lib/python3/dist-packages/aiosmtpd")))
    missing_ = QStringLiteral("python3-aiosmtpd is not installed (scripts/install-deps.sh)");
  else if (!makeCertificates(folder_.path()))
    missing_ = QStringLiteral("openssl could not make the mail server's certificate");
  // Chosen once here and not in start, so url() stays the same over restarts.
  port_ = freeLoopbackPort();
}

LoopbackMailServer::~LoopbackMailServer() {
  // Runs before the members are destroyed, so the server has been told to end before its temporary
  // folder is removed.
  stop();
}

bool LoopbackMailServer::start() {
  // A second start is therefore a restart, never two servers on one port.
  stop();
  process_ = std::make_unique<QProcess>();
  // Both output channels are read as one, so the ready word is found on either.
  process_->setProcessChannelMode(QProcess::MergedChannels);
  // The delay is passed in seconds, divided as a double to keep the fraction: 1500 ms becomes
  // "1.5".
  process_->start(QStringLiteral("/usr/bin/python3"),
                  {kScript, QString::number(port_), folder_.filePath(QStringLiteral("maildir")),
                   folder_.filePath(QStringLiteral("server.pem")),
                   folder_.filePath(QStringLiteral("server.key")),
                   QString::number(double(answerAfter_.count()) / 1000)});
  QElapsedTimer waited;
  waited.start();
  // Gives up after about 20 seconds, or sooner when the process ends by itself. After a false
  // return process_ is still set, and the next stop clears it.
  while (waited.elapsed() < 20000 && process_->state() != QProcess::NotRunning) {
    process_->waitForReadyRead(200);
    if (process_->readAll().contains("pronto"))
      return true;
  }
  return false;
}

// By the pid it was started with.
void LoopbackMailServer::stop() {
  if (!process_)
    return;
  // Asks the process to end first and kills it only if it is still running 10 seconds later.
  process_->terminate();
  if (!process_->waitForFinished(10000)) {
    process_->kill();
    process_->waitForFinished(5000);
  }
  process_.reset();
}

QList<ReceivedMail> LoopbackMailServer::messages() const {
  const QDir folder(folder_.filePath(QStringLiteral("maildir/new")));
  QFileInfoList files = folder.entryInfoList(QDir::Files);
  // Oldest first by modification time; the file name settles equal times, so the order does not
  // change between calls.
  std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
    return a.fileTime(QFileDevice::FileModificationTime) <
               b.fileTime(QFileDevice::FileModificationTime) ||
           (a.fileTime(QFileDevice::FileModificationTime) ==
                b.fileTime(QFileDevice::FileModificationTime) &&
            a.fileName() < b.fileName());
  });
  QList<ReceivedMail> found;
  for (const QFileInfo &info : files) {
    QFile file(info.filePath());
    if (file.open(QIODevice::ReadOnly))
      found.append(parseMail(file.readAll()));
  }
  return found;
}

// Looks once before waiting, then reads the whole folder again every 200 ms. On timeout it returns
// what there is, so callers must check the size; it may also exceed count.
QList<ReceivedMail> LoopbackMailServer::waitFor(int count, int seconds) const {
  QElapsedTimer waited;
  waited.start();
  QList<ReceivedMail> found = messages();
  while (found.size() < count && waited.elapsed() < seconds * 1000) {
    QThread::msleep(200);
    found = messages();
  }
  return found;
}

} // namespace pontelo::test
