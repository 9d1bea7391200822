#pragma once

#include "size_profile.h"

#include <QDate>
#include <QSqlDatabase>

namespace pontelo::gendata {

// Fills an empty point-of-sale database. The same size, today and years always give the same rows.
// Sales and notes run from 1 January of the first of `years` years up to today, at the size's
// yearly rate. Returns the number of sales written; raises Error when the database already holds
// data.
int fillShop(QSqlDatabase db, DataSize size, const QDate &today, int years = 1);

} // namespace pontelo::gendata
