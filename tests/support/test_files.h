#pragma once

#include <QByteArray>
#include <QString>

namespace pontelo::test {

// Writes the bytes to the file whole, making its folder first; fails the test when it cannot.
void writeFile(const QString &path, const QByteArray &bytes);

// The file's bytes; "(none)" when it cannot be read, so that a missing file never reads as an
// empty one.
QByteArray fileBytes(const QString &path);

} // namespace pontelo::test
