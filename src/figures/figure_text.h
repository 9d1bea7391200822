#pragma once

#include <QString>

namespace pontelo::uConsultas {

// "0" for an empty text or "0"; any other text unchanged.
QString naoVazio(const QString &valor);

// Every "," becomes ".".
QString ReplaceVirgulaPonto(const QString &texto);

// Figure text: "0" for exactly zero, otherwise the report amount.
QString textoFigura(double valor);

// Report amount: the value kept to 15 significant digits, then rounded half away from zero to two
// decimals; always a decimal point, never grouping or an exponent, whatever the locale.
QString valorRelatorio(double valor);

// A one-letter code as a quoted SQL literal, an inner quote doubled.
QString literalSql(const QString &codigo);

} // namespace pontelo::uConsultas
