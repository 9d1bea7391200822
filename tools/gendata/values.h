#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace pontelo::gendata {

// Amounts are kept as whole cents and quantities as thousandths while generating, so every sum
// is exact; they become decimals only on their way into the database.
inline QVariant money(qint64 cents) {
  return static_cast<double>(cents) / 100.0;
}
inline QVariant quantity(qint64 thousandths) {
  return static_cast<double>(thousandths) / 1000.0;
}
inline QVariant text(const char *utf8) {
  return QString::fromUtf8(utf8);
}
inline QVariant letter(char code) {
  return QString(QChar::fromLatin1(code));
}
inline QVariant yesNo(bool yes) {
  return letter(yes ? 'S' : 'N');
}
inline QVariant noDate() {
  return QVariant(QMetaType::fromType<QDate>());
}
inline QVariant noInteger() {
  return QVariant(QMetaType::fromType<int>());
}

} // namespace pontelo::gendata
