#pragma once

#include <QString>

namespace pontelo::test {

// A text as an SQL string literal: in single quotes, each quote doubled.
QString sqlQuoted(const QString &text);

} // namespace pontelo::test
