#pragma once

#include <QString>

namespace pontelo::service {

// What the store keeps of a session's token: a digest, so that its rows open no session.
QString sessionTokenDigest(const QString &token);

} // namespace pontelo::service
