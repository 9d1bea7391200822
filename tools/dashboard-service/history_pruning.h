#pragma once

namespace pontelo::service {

// What a post removes of its company's history, run in order in the post's transaction. Each
// reaches its rows through the (email, dia, id) indexes, so a post costs the same however many
// companies and days the file holds. Named parameters: :email, :dia (today), :mais_antigo (the
// oldest day kept), :por_dia (headlines kept a day).
inline constexpr const char *kHistoryPruning[] = {
    // Today's earlier documents: of each day only the last stays.
    "DELETE FROM documentos WHERE email = :email AND dia = :dia AND id < (SELECT max(id) FROM"
    " documentos WHERE email = :email AND dia = :dia)",
    "DELETE FROM documentos WHERE email = :email AND dia < :mais_antigo",
    "DELETE FROM chegadas WHERE email = :email AND dia < :mais_antigo",
    // Headlines beyond a day's worth, oldest first.
    "DELETE FROM chegadas WHERE email = :email AND dia = :dia AND id <= (SELECT id FROM chegadas"
    " WHERE email = :email AND dia = :dia ORDER BY id DESC LIMIT 1 OFFSET :por_dia)",
};

} // namespace pontelo::service
