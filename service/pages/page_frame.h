#pragma once

#include <QByteArray>
#include <QString>

namespace pontelo::service {

// A whole HTML page around the body: its style (phone-width first) and nothing to run.
QByteArray pageFrame(const QString &title, const QString &body);

} // namespace pontelo::service
