/*
 * Appends indents, quoted keys and closing braces as text pieces; with members at depth 2,
 * closeObject() indents the brace by three blanks and one tab.
 */
#include "sync/document_writer.h"

namespace pontelo {

QString DocumentWriter::indent(int depth) {
  return QStringLiteral("   ") + QString(depth, u'\t');
}

void DocumentWriter::key(int depth, const QString &name) {
  raw(indent(depth));
  keyWithoutIndent(name);
}

void DocumentWriter::keyWithoutIndent(const QString &name) {
  raw(u'"' + name + QStringLiteral("\": "));
}

void DocumentWriter::closeObject(int memberDepth) {
  raw(indent(memberDepth - 1) + u'}');
}

} // namespace pontelo
