/*
 * Builds the bytes of a mail with a plain-text and an HTML part. mimeMessage writes the header
 * lines, then both parts between boundary lines. The subject, the sender's name and the extra
 * headers go through encodedHeaderValue, the bodies through quotedPrintable, so that their
 * non-ASCII text travels as ASCII. The boundary and the Message-ID need random bytes, and a
 * failure to get them throws Error.
 */
#include "mime_message.h"

#include "common/error.h"

#include <QLocale>
#include <openssl/rand.h>

namespace pontelo::service {
namespace {

QByteArray randomHex(int bytes) {
  QByteArray raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char *>(raw.data()), bytes) != 1)
    throw Error(QStringLiteral("Sem bytes aleatórios para a mensagem."));
  return raw.toHex();
}

// Control characters fail the test too, so a value with a line break takes the encoding path,
// where they are dropped.
bool plainAscii(const QByteArray &utf8) {
  return std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// RFC 5322's date: the weekday and month in English whatever the locale.
QByteArray mailDate(const QDateTime &at) {
  const QLocale c = QLocale::c();
  // Minutes east of UTC; the sign is written apart from the absolute value, so -180 gives -0300
  // and -210 gives -0330.
  const int offset = at.offsetFromUtc() / 60;
  return c.toString(at, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")).toLatin1() +
         QByteArray(offset < 0 ? "-" : "+") +
         QByteArray::number(std::abs(offset) / 60).rightJustified(2, '0') +
         QByteArray::number(std::abs(offset) % 60).rightJustified(2, '0');
}

// Quoted-printable (RFC 2045), lines of at most 76 characters, line ends as CRLF.
QByteArray quotedPrintable(const QString &text) {
  QByteArray out;
  int column = 0;
  const auto put = [&](const QByteArray &piece) {
    // Stops at 75 to leave column 76 for the = of a soft line break. At column 73 an escape such
    // as =C3 would reach 76, so it moves whole to the next line.
    if (column + piece.size() > 75) {
      out += "=\r\n";
      column = 0;
    }
    out += piece;
    column += int(piece.size());
  };
  const QByteArray utf8 = text.toUtf8();
  for (qsizetype i = 0; i < utf8.size(); ++i) {
    const unsigned char c = utf8[i];
    if (c == '\n') {
      out += "\r\n";
      column = 0;
    } else if (c == '\r') {
      continue;
    } else if ((c >= 33 && c <= 126 && c != '=') ||
               (c == ' ' && i + 1 < utf8.size() && utf8[i + 1] != '\n')) {
      put(QByteArray(1, char(c)));
    } else {
      // Byte by byte: ã gives =C3=A3. A space before a newline or at the end of the text gives
      // =20, since trailing blanks may be stripped on the way.
      put('=' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0'));
    }
  }
  return out;
}

QByteArray part(const char *type, const QString &body) {
  return QByteArray("Content-Type: ") + type +
         "; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
         quotedPrintable(body) + "\r\n";
}

QByteArray address(const QString &name, const QString &mailbox) {
  const QByteArray box = '<' + mailbox.toUtf8() + '>';
  // Folded before the address, so that a long name keeps every line short.
  return name.isEmpty() ? box : encodedHeaderValue(name) + "\r\n " + box;
}

} // namespace

QByteArray encodedHeaderValue(const QString &value) {
  const QByteArray utf8 = value.toUtf8();
  // RFC 5322 allows 998 characters in a line; 900 leaves room for the field name.
  if (plainAscii(utf8) && utf8.size() <= 900)
    return utf8;
  // Encoded words of 36 bytes (60 characters), never splitting a character, folded between them:
  // every line stays within 78 characters after the longest field name the service writes.
  QByteArray out;
  QByteArray chunk;
  const auto flush = [&] {
    if (chunk.isEmpty())
      return;
    if (!out.isEmpty())
      out += "\r\n ";
    out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
    chunk.clear();
  };
  for (const QChar *c = value.constBegin(); c != value.constEnd(); ++c) {
    QString one(*c);
    // A surrogate pair is one character of 4 UTF-8 bytes, so both halves are taken together.
    if (c->isHighSurrogate() && c + 1 != value.constEnd())
      one += *++c;
    // Control characters never reach a header line.
    const QByteArray bytes = one.toUtf8();
    if (bytes.size() == 1 && (bytes[0] < 0x20 || bytes[0] == 0x7f))
      continue;
    if (chunk.size() + bytes.size() > 36)
      flush();
    chunk += bytes;
  }
  flush();
  return out;
}

QString newMessageId(const QString &from) {
  // The ID comes back without angle brackets, which mimeMessage adds.
  const qsizetype at = from.lastIndexOf(u'@');
  const QString domain = at >= 0 ? from.mid(at + 1) : QStringLiteral("pontelo-painel.invalid");
  return QString::fromLatin1(randomHex(16)) + u'@' + domain;
}

QByteArray mimeMessage(const MailEnvelope &envelope, const MailContent &content) {
  // In an encoded body an = is followed by hex digits or a line break, never by an underscore, so
  // the boundary cannot occur inside a part.
  const QByteArray boundary = "=_pontelo_" + randomHex(12);
  QByteArray message = "From: " + address(envelope.fromName, envelope.from) + "\r\n" +
                       "To: " + address(QString(), envelope.to) + "\r\n" +
                       "Subject: " + encodedHeaderValue(content.subject) + "\r\n" +
                       "Date: " + mailDate(envelope.date) + "\r\n" + "Message-ID: <" +
                       envelope.messageId.toUtf8() + ">\r\n";
  for (const auto &[name, value] : envelope.headers)
    message += name + ": " + encodedHeaderValue(value) + "\r\n";
  // Plain text comes first, because in multipart/alternative a reader prefers the last part it can
  // show.
  message += "MIME-Version: 1.0\r\nContent-Type: multipart/alternative;\r\n boundary=\"" +
             boundary + "\"\r\n\r\n--" + boundary + "\r\n" + part("text/plain", content.text) +
             "--" + boundary + "\r\n" + part("text/html", content.html) + "--" + boundary +
             "--\r\n";
  return message;
}

} // namespace pontelo::service
