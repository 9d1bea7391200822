#pragma once

#include <QString>

namespace pontelo::service {

// The pieces every card of the company page is made of.
QString html(const QString &text);
// A card: its title, the line saying what period it covers, then its content. wide: it takes a
// whole row of the grid.
QString section(const QString &title, const QString &period, const QString &content,
                bool wide = false);
// One figure in large print under its label.
QString figure(const QString &label, const QString &value);

} // namespace pontelo::service
