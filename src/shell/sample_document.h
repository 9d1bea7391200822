#pragma once

#include <QString>

namespace pontelo {

// What the "JSON" tab shows before the first cycle of a run: a small document of the dashboard's
// shape, so that a re-send before any cycle posts valid JSON.
QString sampleDocument();

} // namespace pontelo
