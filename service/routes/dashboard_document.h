#pragma once

#include "store_values.h"

#include <QByteArray>
#include <optional>

namespace pontelo::service {

// The headline of a document when it is a JSON object with every section the program writes, each
// of its kind; nothing otherwise, so a post of `{}`, `[]` or a scalar never replaces a good one.
// The parse is gone when this returns, before the document is stored.
std::optional<Headline> readDashboardDocument(const QByteArray &text);

} // namespace pontelo::service
