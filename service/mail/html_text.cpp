/*
 * Prepares page HTML for mail by text replacement, not by parsing. withoutCharts cuts out figures;
 * htmlText turns tags into line breaks or blanks, then tidies each line. The order of htmlText's
 * steps matters, since each works on what the one before left.
 */
#include "html_text.h"

#include <QRegularExpression>
#include <QStringList>

namespace pontelo::service {

QString withoutCharts(const QString &html) {
  // The shortest match, so that what stands between two charts stays.
  static const QRegularExpression chart(QStringLiteral("<figure class=\"grafico\">.*?</figure>"),
                                        QRegularExpression::DotMatchesEverythingOption);
  return QString(html).remove(chart);
}

QString htmlText(const QString &html) {
  static const QRegularExpression lineEnd(
      QStringLiteral("</(h1|h2|p|div|tr|li|section|summary)>|<br ?/?>"));
  static const QRegularExpression cellEnd(QStringLiteral("</t[dh]>"));
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
  QString text = html;
  text.replace(u'\n', u' ');
  text.replace(lineEnd, QStringLiteral("\n"));
  text.replace(cellEnd, QStringLiteral("  "));
  // The br tags are already line breaks here; the added blank keeps bold text from sticking to the
  // word before it.
  text.replace(QStringLiteral("<b"), QStringLiteral(" <b"));
  text.remove(tag);
  text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
  // Last, so that text escaped twice is decoded only once.
  text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  QStringList lines;
  for (const QString &line : text.split(u'\n')) {
    const QString kept = QString(line).replace(blanks, QStringLiteral(" ")).trimmed();
    if (!kept.isEmpty())
      lines.append(kept);
  }
  return lines.join(u'\n');
}

} // namespace pontelo::service
