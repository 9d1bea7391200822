#pragma once

#include <QString>

namespace pontelo::service {

// Whether the text looks like an e-mail address (one "@", a dotted domain, no blanks), the key of
// every company: a registration without one is never stored.
bool isEmailAddress(const QString &text);

} // namespace pontelo::service
