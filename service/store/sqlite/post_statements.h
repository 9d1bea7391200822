#pragma once

namespace pontelo::service {

// What a post runs on SQLite (CompanyStore::saveDocument says what it keeps), in its transaction,
// each with positional values. Each reaches its rows through the company's indexes or by id, and
// the company's row counts its headlines of the day, so the day's cap is checked without walking
// them.

// The company, its key's digest, its count of headlines (of which day, and how many) and its
// zone.
inline constexpr const char *kPostingCompany =
    "SELECT cadastrada, chave, chegadas_dia, chegadas_no_dia, fuso FROM empresas WHERE email = ?";
// The company, the oldest day kept.
inline constexpr const char *kOldDocuments = "DELETE FROM documentos WHERE email = ? AND dia < ?";
inline constexpr const char *kOldHeadlines = "DELETE FROM chegadas WHERE email = ? AND dia < ?";
// The company, the day.
inline constexpr const char *kDaysHeadlines =
    "SELECT count(*) FROM chegadas WHERE email = ? AND dia = ?";
inline constexpr const char *kNewHeadline =
    "INSERT INTO chegadas (email, recebido, dia, vendas_dia, lucro_dia) VALUES (?, ?, ?, ?, ?)";
// The company, the day: beyond a day's worth of headlines, the day's oldest goes.
inline constexpr const char *kDaysOldestHeadline =
    "DELETE FROM chegadas WHERE id = (SELECT min(id) FROM chegadas WHERE email = ? AND dia = ?)";
// The day, its count, the company.
inline constexpr const char *kCountedHeadlines =
    "UPDATE empresas SET chegadas_dia = ?, chegadas_no_dia = ? WHERE email = ?";
// The time received, the day's sales, the document, the company, the day.
inline constexpr const char *kRewrittenDocument =
    "UPDATE documentos SET recebido = ?, vendas_dia = ?, corpo = ?, versao = versao + 1"
    " WHERE id = (SELECT max(id) FROM documentos WHERE email = ? AND dia = ?)";
inline constexpr const char *kNewDocument =
    "INSERT INTO documentos (email, recebido, dia, vendas_dia, corpo) VALUES (?, ?, ?, ?, ?)";

} // namespace pontelo::service
