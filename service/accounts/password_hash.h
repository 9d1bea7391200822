#pragma once

#include <QString>

namespace pontelo::service {

// "pbkdf2-sha256$<iterations>$<salt>$<digest>" (base64) of the password with a fresh random
// salt: the panel password is kept only in this form. Slow on purpose; run it off the network
// threads.
QString passwordHash(const QString &password);
// Whether the password gives that hash; false for a hash of another form.
bool passwordMatches(const QString &password, const QString &hash);

} // namespace pontelo::service
