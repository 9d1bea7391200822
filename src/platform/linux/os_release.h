#pragma once

#include <QString>

namespace pontelo {

// PRETTY_NAME of an os-release file's text, unquoted; empty when the file has none.
QString osReleasePrettyName(const QString &text);

} // namespace pontelo
