#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace pontelo::service {

struct ChartSeries {
  QString name;
  QList<double> values; // one per label
};

// Bars grouped by label, one colour per series, drawn from a zero line so that negative values
// hang below it.
struct BarChart {
  QString title;
  QStringList labels;
  QList<ChartSeries> series;
};

// Inline SVG, no script: a <title> for screen readers on the chart and on every bar; each bar
// carries its value in data-valor and its series in data-serie.
QString barChartSvg(const BarChart &chart);

} // namespace pontelo::service
