#pragma once

#include <QDate>

namespace pontelo::gendata {

enum class DataSize { Small, Large };

// How much of everything one size makes.
struct SizeProfile {
  int products;
  int customers;
  // The first day of sales and notes, set by withHistory: 1 January of the current year by default.
  QDate historyStart = {};
  int historicSales; // spread from historyStart to the day before today
  int todaySales;
  int notes; // NF-e spread from historyStart to today
  int notesToday;
  int receivables; // around the current month, besides those of sales on account
  int payables;
  int ledgerEntries;
  int rowsPerCommit;
};

inline SizeProfile profileFor(DataSize size) {
  if (size == DataSize::Large)
    return SizeProfile{.products = 400,
                       .customers = 2000,
                       .historicSales = 300000,
                       .todaySales = 600,
                       .notes = 3000,
                       .notesToday = 12,
                       .receivables = 600,
                       .payables = 300,
                       .ledgerEntries = 400,
                       .rowsPerCommit = 100000};
  return SizeProfile{.products = 40,
                     .customers = 30,
                     .historicSales = 360,
                     .todaySales = 30,
                     .notes = 36,
                     .notesToday = 2,
                     .receivables = 24,
                     .payables = 18,
                     .ledgerEntries = 12,
                     .rowsPerCommit = 100000};
}

// The profile over `years` years of history ending today: the same yearly rate of sales and notes.
inline SizeProfile withHistory(SizeProfile profile, const QDate &today, int years) {
  profile.historyStart = QDate(today.year() - years + 1, 1, 1);
  profile.historicSales *= years;
  profile.notes *= years;
  return profile;
}

} // namespace pontelo::gendata
