#pragma once

#include <QString>

namespace pontelo::service {

// Whether the text looks like an e-mail address (one "@", a dotted domain, no blanks and no
// control characters), the key of every company: a registration without one is never stored.
bool isEmailAddress(const QString &text);

// Whether the text holds a control character or a line break of any kind: such an e-mail is
// refused wherever it arrives, so that it never reaches a log line or the store.
bool hasControlCharacters(const QString &text);

} // namespace pontelo::service
