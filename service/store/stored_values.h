#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace pontelo::service {

// How every engine's statements write and read the store's values.

// The company's key in every table: its e-mail, trimmed and in lower case.
inline QString companyKey(const QString &email) {
  return email.trimmed().toLower();
}

inline QString storedTime(const QDateTime &at) {
  return at.toUTC().toString(Qt::ISODateWithMs);
}

inline QDateTime parseStoredTime(const QVariant &text) {
  return QDateTime::fromString(text.toString(), Qt::ISODateWithMs).toLocalTime();
}

inline QVariant nullWhenEmpty(const QString &text) {
  return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

inline QVariant nullWhenMissing(const std::optional<double> &value) {
  return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

} // namespace pontelo::service
