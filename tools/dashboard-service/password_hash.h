#pragma once

#include <QString>

namespace pontelo::service {

// "pbkdf2-sha256$<iterations>$<salt>$<digest>" (base64) of the password with a fresh random
// salt: the panel password is kept only in this form.
QString passwordHash(const QString &password);

} // namespace pontelo::service
