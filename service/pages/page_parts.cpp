/*
 * Builds the small HTML pieces the cards share, escaping titles, labels and values but taking a
 * section's content as ready markup.
 */
#include "page_parts.h"

namespace pontelo::service {

QString html(const QString &text) {
  return text.toHtmlEscaped();
}

QString section(const QString &title, const QString &period, const QString &content, bool wide) {
  // One arg() call fills the four places in a single pass, so a "%1" inside a title or the content
  // stays text.
  return QStringLiteral("<section%1>\n<h2>%2</h2>\n<p class=\"periodo\">%3</p>\n%4\n</section>\n")
      .arg(wide ? QStringLiteral(" class=\"largo\"") : QString(), html(title), html(period),
           content);
}

double amount(const QJsonValue &value) {
  // A quoted "12.5" reads as 12.5; "12,5", null or a missing value reads as 0.
  return value.isString() ? value.toString().toDouble() : value.toDouble();
}

QString figure(const QString &label, const QString &value) {
  return QStringLiteral("<div class=\"cartao\">%1<b>%2</b></div>").arg(html(label), html(value));
}

} // namespace pontelo::service
