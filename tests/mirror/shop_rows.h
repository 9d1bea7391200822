#pragma once

#include <QStringList>

namespace pontelo::test {

// A small shop's local rows, worked through by hand in the tests; today is 15 April 2025.
extern const QStringList salesRows;      // sales, payment lines, items, fiscal notes
extern const QStringList peopleRows;     // customers, suppliers, a seller
extern const QStringList payableRows;    // the first three fall in the accounts window
extern const QStringList receivableRows; // the first two fall in the accounts window
extern const QStringList ledgerRows;     // customer-account entries

} // namespace pontelo::test
