#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace pontelo {

// The ANSI code page of Western European Windows, in which Windows programs write their INI
// files. Qt reads it only when built with ICU, so the program carries the table itself.
QString fromWindows1252(QByteArrayView bytes);
// Nothing when some character has no byte in the code page.
std::optional<QByteArray> toWindows1252(QStringView text);

} // namespace pontelo
