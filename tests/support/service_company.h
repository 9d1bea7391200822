#pragma once

#include <QString>

namespace pontelo::test {

// The dashboard service stores documents only for registered companies. Registers the e-mail
// there as a program without an installation key does, so that the program under test, with or
// without its key, may post for it. True when the service answered "1".
bool registerWithService(const QString &serviceBase, const QString &email);

} // namespace pontelo::test
