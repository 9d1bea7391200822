#pragma once

#include <QString>

namespace pontelo::service {

// The page's HTML as a mail carries it: without the charts (mail readers draw no SVG; the values
// stay in the tables beside them).
QString withoutCharts(const QString &html);
// Its text as plain text: one line per heading, paragraph, card and table row, cells apart,
// entities decoded; so the plain part says exactly what the HTML part says.
QString htmlText(const QString &html);

} // namespace pontelo::service
