#pragma once

#include <QString>
#include <QStringList>

namespace pontelo::service {

// A chart is as wide as its card, so how many of its labels fit under the bars depends on a width
// the page does not know when it is drawn. The chart's figure is a container whose width falls in
// one of a few tiers; for each tier a label is shown, shown on a second row (every other one, so
// that neighbours on a row stand two slots apart) or hidden, and the style sheet's rules
// (chartLabelRules) pick the tier with a container query, with no script. The last label always
// shows.

// The size of every text of a chart, ticks and labels, whatever the chart's width.
inline constexpr double kChartFontPx = 13;

// How many tiers of width the labels are placed for.
inline constexpr int kLabelTiers = 14;

// How wide a text is drawn at that size: a bound above its width in the common sans fonts.
double textWidth(const QString &text, double fontPx = kChartFontPx);
// The classes of each label, in order: "o3" hidden in tier 3, "d3" on the second row in tier 3.
// reserved: the width of the figure not under the bars; minimumStride: show at most one label in
// so many.
QStringList labelClasses(const QStringList &labels, double reserved, int minimumStride);
// The style rules that apply the tiers to the labels of every chart.
QString chartLabelRules();

} // namespace pontelo::service
