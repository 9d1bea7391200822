#pragma once

#include "size_profile.h"

#include <QDate>
#include <QSqlDatabase>

namespace pontelo::gendata {

// Fills an empty point-of-sale database. The same size and today always give the same rows.
// Returns the number of sales written; raises Error when the database already holds data.
int fillShop(QSqlDatabase db, DataSize size, const QDate &today);

} // namespace pontelo::gendata
