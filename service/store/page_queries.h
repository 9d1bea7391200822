#pragma once

namespace pontelo::service {

// What a company's page reads, each with one positional parameter, the e-mail (the arrivals also
// a count, the headline also a day and a time). Each reaches its rows through the (email, id) or
// (email, dia, id) indexes and reads only what it shows, so a page costs the same however many
// companies and posts the file holds.
inline constexpr const char *kLastDocumentIdentity =
    "SELECT id, recebido, length(corpo), versao FROM documentos WHERE email = ?"
    " ORDER BY id DESC LIMIT 1";
inline constexpr const char *kLastDocument =
    "SELECT id, recebido, length(corpo), versao, corpo FROM documentos WHERE email = ?"
    " ORDER BY id DESC LIMIT 1";
inline constexpr const char *kArrivals =
    "SELECT recebido FROM chegadas WHERE email = ? ORDER BY id DESC LIMIT ?";
// A post keeps only the last document of each earlier day, and each document carries its post's
// sales: the day's sales are read from those few rows rather than from every headline.
inline constexpr const char *kDailySales =
    "SELECT dia, vendas_dia FROM documentos WHERE id IN (SELECT max(id) FROM documentos"
    " WHERE email = ? GROUP BY dia) ORDER BY dia";

// The headline of the last post of a day received by a time: where the day stood at that hour.
inline constexpr const char *kHeadlineAt =
    "SELECT vendas_dia, lucro_dia FROM chegadas WHERE email = ? AND dia = ? AND recebido <= ?"
    " ORDER BY id DESC LIMIT 1";

} // namespace pontelo::service
