#pragma once

namespace pontelo::service {

// What a post removes of its company's history, in the post's transaction: each step reads the
// ids of its rows through the (email, dia, id) indexes with constant bounds, and those rows alone
// are then deleted by id. A post so costs the same however many companies and days the store
// holds, and locks no other company's rows: a delete bounded by id alone may walk the primary
// key through every company's rows, and two posts doing so deadlock.
// Named parameters: :email, :dia (today), :mais_antigo (the oldest day kept), :documento (the id
// of the document just stored), :excedente (the newest headline beyond a day's worth, 0 when none,
// read first with kHeadlinesBeyondADay).
struct PruningStep {
  const char *table;
  const char *rows;
};

inline constexpr PruningStep kHistoryPruning[] = {
    // Today's earlier documents: of each day only the last stays.
    {"documentos",
     "SELECT id FROM documentos WHERE email = :email AND dia = :dia AND id < :documento"},
    {"documentos", "SELECT id FROM documentos WHERE email = :email AND dia < :mais_antigo"},
    {"chegadas", "SELECT id FROM chegadas WHERE email = :email AND dia < :mais_antigo"},
    // Headlines beyond a day's worth, oldest first.
    {"chegadas",
     "SELECT id FROM chegadas WHERE email = :email AND dia = :dia AND id <= :excedente"},
};

// The newest of today's headlines beyond the day's worth kept; no row while there are fewer.
// Named parameters: :email, :dia, :por_dia (headlines kept a day).
inline constexpr const char *kHeadlinesBeyondADay =
    "SELECT id FROM chegadas WHERE email = :email AND dia = :dia ORDER BY id DESC LIMIT 1"
    " OFFSET :por_dia";

} // namespace pontelo::service
