#pragma once

#include <QString>

namespace pontelo::test {

// Makes the demo's point-of-sale database at file: the schema and the small deterministic shop of
// the data generator, as scripts/local-db.sh makes it for the demo. Returns what went wrong, or
// an empty text.
QString makeDemoDatabase(const QString &file);

} // namespace pontelo::test
