/*
 * Builds the form body of a post and strips the edges of its answer, working on strings alone.
 */
#include "post/form_post_body.h"

namespace pontelo {
namespace {

bool keptAsIs(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
         c == '-' || c == '.' || c == '_';
}

void appendEncoded(QByteArray &out, const QString &text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text.toUtf8()) {
    if (keptAsIs(c)) {
      out.append(c);
    } else if (c == ' ') {
      out.append('+');
    } else {
      // Where char is signed, the first byte of "é" (0xC3) is negative and would index before
      // kHex; unsigned, it gives "%C3".
      const auto byte = static_cast<unsigned char>(c);
      out.append('%');
      out.append(kHex[byte >> 4]);
      out.append(kHex[byte & 0x0F]);
    }
  }
}

bool trimmed(QChar c) {
  return c == u' ' || c.category() == QChar::Other_Control;
}

} // namespace

QByteArray formUrlEncoded(const FormFields &fields) {
  QByteArray body;
  for (const FormField &field : fields) {
    // Even a field with empty name and value leaves "=", so an empty body means no pair precedes
    // this one.
    if (!body.isEmpty())
      body.append('&');
    appendEncoded(body, field.name);
    body.append('=');
    appendEncoded(body, field.value);
  }
  return body;
}

QString trimmedAnswer(const QString &body) {
  qsizetype begin = 0;
  qsizetype end = body.size();
  while (begin < end && trimmed(body.at(begin)))
    ++begin;
  // begin is the floor here: an answer of blanks alone ends as an empty string.
  while (end > begin && trimmed(body.at(end - 1)))
    --end;
  return body.mid(begin, end - begin);
}

} // namespace pontelo
