#pragma once

#include <QString>

namespace pontelo::uConsultas {

// A text as a JSON string: quotation marks around it, and the quotation mark, the reverse solidus
// and every control character escaped.
QString jsonString(const QString &texto);

} // namespace pontelo::uConsultas
