#pragma once

#include <QJsonValue>
#include <QString>

namespace pontelo::service {

// The pieces every card of the company page is made of.
QString html(const QString &text);
// A card: its title, the line saying what period it covers, then its content. wide: it takes a
// whole row of the grid.
QString section(const QString &title, const QString &period, const QString &content,
                bool wide = false);
// A figure of the document: numbers arrive bare or, in a few sections, quoted.
double amount(const QJsonValue &value);
// One figure in large print under its label.
QString figure(const QString &label, const QString &value);

} // namespace pontelo::service
