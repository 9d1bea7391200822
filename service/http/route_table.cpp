/*
 * Scans the routes in order and returns the first match, so a specific route must come before a
 * prefix or "*" route covering it.
 */
#include "route_table.h"

#include <algorithm>

namespace pontelo::service {

const Route *RouteTable::find(const std::string &method, const std::string &path) const {
  const auto found = std::find_if(routes_.begin(), routes_.end(), [&](const Route &route) {
    return (route.method == "*" || route.method == method) &&
           (route.prefix ? path.starts_with(route.path) : path == route.path);
  });
  return found == routes_.end() ? nullptr : &*found;
}

} // namespace pontelo::service
