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
// The session, its company's row and its newest document's identity; columns in this order:
// the session (3), the account (5), the registration (6, when cadastrada), the identity (4), the
// shop's zone (1).
inline constexpr const char *kPageState =
    "SELECT s.email, s.trocar_senha, s.expira,"
    " e.senha, e.senha_inicial, e.cadastrada, e.chave, e.nova_instalacao_ate,"
    " e.cnpj, e.razao_social, e.fantasia, e.proprietario, e.email, e.recebido,"
    " d.id, d.recebido, length(d.corpo), d.versao, e.fuso"
    " FROM sessoes s LEFT JOIN empresas e ON e.email = s.email"
    " LEFT JOIN documentos d ON d.id ="
    " (SELECT id FROM documentos WHERE email = s.email ORDER BY id DESC LIMIT 1)"
    " WHERE s.token = ? AND s.expira >= ?";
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
