#pragma once

#include <QString>

#include <functional>

namespace pontelo {

using InterfaceUp = std::function<bool(const QString &interfaceName)>;

// Whether the kernel's IPv4 (/proc/net/route) or IPv6 (/proc/net/ipv6_route) route table holds
// a usable default route on an interface that interfaceUp reports as up.
bool hasDefaultRoute(const QString &ipv4Routes, const QString &ipv6Routes,
                     const InterfaceUp &interfaceUp);

} // namespace pontelo
