#pragma once

#include "store_values.h"

#include <QByteArray>

namespace pontelo::service {

// The plain HTML page of GET /: each company with its registration and its last document.
QByteArray listingPage(const QList<Company> &companies);

} // namespace pontelo::service
