#pragma once

#include "store_values.h"

#include <QByteArray>
#include <QList>

namespace pontelo::service {

// The stored days' sales for a spreadsheet: UTF-8 with a byte-order mark (so spreadsheet programs
// read the accents right), ";" between fields, CRLF lines, dates as 16/12/2026 and amounts as
// 1.234,50, the way a Brazilian spreadsheet reads them. Oldest day first.
QByteArray storedDaysCsv(const QList<DaySales> &days);

} // namespace pontelo::service
