#pragma once

#include <QString>

namespace pontelo::service {

// Whether the IP address is one of this machine's loopback addresses.
bool isLoopback(const QString &address);

} // namespace pontelo::service
