#pragma once

#include <QString>
#include <QStringList>

namespace pontelo {

// Collects the dashboard document's pieces in order and joins them once, when every value is known.
// Lays out members by the document's whitespace convention: the indent of depth d is three blanks
// and d tabs; a member is its indent, the quoted key, a colon and a blank; a value is followed by
// ", " or, after the last member of its object, by " ".
class DocumentWriter final {
public:
  void raw(const QString &piece) { pieces_.append(piece); }
  void key(int depth, const QString &name);
  void keyWithoutIndent(const QString &name);
  void openObject() { raw(QStringLiteral("{ ")); }
  // Closes an object whose members stand at memberDepth.
  void closeObject(int memberDepth);
  void endValue(bool last) { raw(last ? QStringLiteral(" ") : QStringLiteral(", ")); }

  static QString indent(int depth);

  qsizetype pieceCount() const { return pieces_.size(); }
  QString join() const { return pieces_.join(QString()); }

private:
  QStringList pieces_;
};

} // namespace pontelo
