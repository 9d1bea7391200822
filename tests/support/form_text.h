#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace pontelo::test {

// A value percent-encoded for a query string or a form body.
QString queryValue(const QString &text);

// Form fields as an application/x-www-form-urlencoded body, in their order.
QByteArray formBody(const QList<std::pair<QByteArray, QByteArray>> &fields);

} // namespace pontelo::test
