#pragma once

#include <QStringList>

namespace pontelo {

// The statement of qryEmpresa, line by line: the company row the "Empresa" tab shows and the
// registration sends, with the code and abbreviation of its state.
inline const QStringList qryEmpresaLines = {
    QStringLiteral("Select emp.*, cid.coduf VIRTUAL_ID_UF, cid.uf VIRTUAL_UF from empresa emp"),
    QStringLiteral("left join cidade cid on cid.codigo=emp.id_cidade"),
    QStringLiteral("/*where*/"),
    QStringLiteral("/*ordem*/"),
};

} // namespace pontelo
