#pragma once

#include <QByteArray>
#include <QString>

namespace pontelo::service {

// The login form; message (may be empty) says why the last attempt failed.
QByteArray loginPage(const QString &message);
// The form that replaces the initial panel password, or the operator's claim code when claimCode;
// shown until it is changed; rule is what a new password must be.
QByteArray newPasswordPage(const QString &email, bool claimCode, const QString &rule,
                           const QString &message);

} // namespace pontelo::service
