/*
 * Parses the file of form and reference pairs strictly, raising an Error that names the line, and
 * rewrites statements with the pairs read.
 */
#include "support/reference_forms.h"

#include "common/error.h"

#include <QFile>
#include <QRegularExpression>

namespace pontelo::test {

QString ReferenceForms::defaultPath() {
  return QStringLiteral(PONTELO_SOURCE_DIR "/tests/figures/reference_forms.txt");
}

// Lines: "# comment", blank, or a key and a text between double quotes; a "form" line is followed
// by the "reference" line of the same pair.
ReferenceForms ReferenceForms::load(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    throw Error(QStringLiteral("cannot read ") + path);
  static const QRegularExpression entry(QStringLiteral("^(form|reference) \"([^\"]*)\"$"));
  ReferenceForms forms;
  QString form;
  int number = 0;
  // Blank and comment lines are counted too, so the number in an error is the line's place in the
  // file.
  for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
    ++number;
    if (line.isEmpty() || line.startsWith(u'#'))
      continue;
    const QRegularExpressionMatch m = entry.match(line);
    const bool isForm = m.hasMatch() && m.captured(1) == u"form";
    // An empty form means a form line is due. With one pending, a second form line gives true ==
    // true and is refused; with none, a reference line gives false == false and is refused too.
    if (!m.hasMatch() || isForm == !form.isEmpty() || m.captured(2).isEmpty())
      throw Error(QStringLiteral("%1:%2: expected a %3 line")
                      .arg(path)
                      .arg(number)
                      .arg(form.isEmpty() ? QStringLiteral("form") : QStringLiteral("reference")));
    if (isForm) {
      form = m.captured(2);
    } else {
      forms.pairs_.append(Pair{form, m.captured(2)});
      form.clear();
    }
  }
  if (!form.isEmpty())
    throw Error(path + QStringLiteral(": the last form has no reference"));
  return forms;
}

QString ReferenceForms::referenceOf(const QString &sql) const {
  QString result = sql;
  // Pairs apply in file order, each to the text the earlier ones left.
  for (const Pair &pair : pairs_)
    result.replace(pair.form, pair.reference);
  return result;
}

} // namespace pontelo::test
