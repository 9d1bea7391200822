#pragma once

#include <QString>

namespace pontelo::service {

// Sends the service's log to a rotating file in the data folder (a few mebibytes, the newest
// kept), written in the background: no request waits for the disk.
void startServiceLog(const QString &dataFolder);

} // namespace pontelo::service
