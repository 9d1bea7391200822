/*
 * Draws a grouped bar chart as one SVG string. barChartSvg scans all values for a common scale
 * first, because bars and the zero line must agree on where zero lies, then appends bars, line,
 * labels and legend. Positions are in viewBox units derived from the constants below.
 */
#include "bar_chart.h"

#include "money_text.h"

#include <algorithm>

namespace pontelo::service {
namespace {

constexpr double kWidth = 600;
constexpr double kHeight = 240;
constexpr double kTop = 10;
constexpr double kPlotHeight = 180;
constexpr double kLeft = 4;

QString number(double value) {
  return QString::number(value, 'f', 2);
}

// A value out of range draws no bar; its tooltip says "—".
double plotted(double value) {
  return showable(value) ? value : 0;
}

struct Scale {
  double low = 0;
  double high = 0;

  double y(double value) const {
    // SVG y grows downwards, so high maps to the top of the plot. With low -50 and high 100, zero
    // lies at 10 + 100/150 * 180 = 130. A chart of zeros only would divide by zero, so it sits on
    // the bottom edge.
    return high == low ? kTop + kPlotHeight : kTop + (high - value) / (high - low) * kPlotHeight;
  }
};

Scale scaleOf(const BarChart &chart) {
  // Both ends start at 0, which keeps the zero line inside the plot even when all values share one
  // sign.
  Scale scale;
  for (const ChartSeries &s : chart.series)
    for (double v : s.values) {
      scale.low = std::min(scale.low, plotted(v));
      scale.high = std::max(scale.high, plotted(v));
    }
  return scale;
}

QString bar(const BarChart &chart, int label, int series, const Scale &scale) {
  const double slot = (kWidth - kLeft) / double(chart.labels.size());
  // Bars fill 80% of a slot, leaving a tenth free on each side: 12 labels and 2 series give slots
  // of 49.67 and bars of 19.87.
  const double width = slot * 0.8 / double(chart.series.size());
  // A series shorter than the labels yields 0 here. The raw value is kept for the tooltip, while
  // the geometry and data-valor use the plotted one.
  const double given = chart.series[series].values.value(label);
  const double value = plotted(given);
  const double zero = scale.y(0);
  const double top = std::min(zero, scale.y(value));
  const double height = std::abs(scale.y(value) - zero);
  const double x = kLeft + slot * label + slot * 0.1 + width * series;
  // The texts go in through one multi-argument arg(), so a % inside a name or label is not taken
  // for a placeholder.
  return QStringLiteral("<rect class=\"s%1\" x=\"%2\" y=\"%3\" width=\"%4\" height=\"%5\" "
                        "data-serie=\"%6\" data-valor=\"%7\"><title>%8, %6: %9</title></rect>")
      .arg(series)
      .arg(number(x), number(top), number(width), number(height),
           chart.series[series].name.toHtmlEscaped(), number(value),
           chart.labels[label].toHtmlEscaped(), moneyText(given));
}

QString labels(const BarChart &chart) {
  const double slot = (kWidth - kLeft) / double(chart.labels.size());
  QString out;
  for (int i = 0; i < chart.labels.size(); ++i)
    out += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>")
               .arg(number(kLeft + slot * (i + 0.5)), number(kTop + kPlotHeight + 18),
                    chart.labels[i].toHtmlEscaped());
  return out;
}

QString legend(const BarChart &chart) {
  QString out;
  // Entries are 150 units apart, so four fit in the width; a fifth would start at x 604, outside
  // the view.
  for (int i = 0; i < chart.series.size(); ++i)
    out += QStringLiteral("<rect class=\"s%1\" x=\"%2\" y=\"%3\" width=\"12\" height=\"12\"/>"
                          "<text x=\"%4\" y=\"%5\">%6</text>")
               .arg(i)
               .arg(number(kLeft + 150 * i), number(kHeight - 20), number(kLeft + 150 * i + 16),
                    number(kHeight - 10), chart.series[i].name.toHtmlEscaped());
  return out;
}

} // namespace

QString barChartSvg(const BarChart &chart) {
  const Scale scale = scaleOf(chart);
  QString out = QStringLiteral("<svg class=\"grafico\" viewBox=\"0 0 %1 %2\" role=\"img\">"
                               "<title>%3</title>")
                    .arg(kWidth)
                    .arg(kHeight)
                    .arg(chart.title.toHtmlEscaped());
  for (int label = 0; label < chart.labels.size(); ++label)
    for (int series = 0; series < chart.series.size(); ++series)
      out += bar(chart, label, series, scale);
  out += QStringLiteral("<line x1=\"%1\" x2=\"%2\" y1=\"%3\" y2=\"%3\" class=\"zero\"/>")
             .arg(number(kLeft), number(kWidth), number(scale.y(0)));
  return out + labels(chart) + legend(chart) + QStringLiteral("</svg>");
}

} // namespace pontelo::service
