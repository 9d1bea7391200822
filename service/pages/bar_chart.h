#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pontelo::service {

struct ChartSeries {
  QString name;
  QList<std::optional<double>> values; // one per label; empty: nothing known, no bar
};

// Bars grouped by label, one colour per series, drawn from a zero line so that negative values
// hang below it.
struct BarChart {
  QString title;
  QStringList labels;
  QList<ChartSeries> series;
  // Long runs of labels show at most one in so many under the bars, fewer where the card is too
  // narrow for them, the last always; the table has all.
  int labelEvery = 1;
};

// A value axis in R$ with rounded ticks, from zero and round values on either side.
struct ChartAxis {
  double low = 0;
  double high = 0;
  double step = 1;
  QList<double> ticks() const;
};
ChartAxis chartAxis(double lowest, double highest);
// A tick's text: "R$ 1.500", "R$ 25 mil", "R$ 1,5 mi".
QString tickText(double value);

// Inline SVG, no script: the bars (svg.grafico, first), their value axis beside them and their
// labels under them, then a legend and the table of every bar's value for whoever does not see
// the chart or uses no mouse. The chart and every bar have a <title>; each bar carries its value
// in data-valor, its series in data-serie and its label in data-rotulo.
QString barChartHtml(const BarChart &chart);

} // namespace pontelo::service
