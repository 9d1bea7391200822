#include "bar_chart.h"

#include "chart_labels.h"
#include "money_text.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace pontelo::service {
namespace {

// The drawing is three pictures on a grid: the ticks' column, the bars beside it, the labels
// under them. The bars stretch to the card's width and height; texts keep their size in pixels
// whatever the width, so they never shrink on a phone. Heights are in per cent of the bars'
// picture, whose height the style sheet sets, so the ticks line up with the grid lines.
constexpr double kTop = 5;         // per cent above the highest tick, room for half its text
constexpr double kPlotHeight = 90; // per cent the ticks span
constexpr double kRight = 24;      // pixels right of the bars, room for half of the last label
constexpr double kTickGap = 8;     // pixels between a tick's text and the bars
constexpr int kIntervals = 4;

QString number(double value) {
  return QString::number(value, 'f', 2);
}

QString html(const QString &text) {
  return text.toHtmlEscaped();
}

QLocale brazil() {
  return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

// Values out of range draw no bar; the table says "—" for them.
std::optional<double> plotted(const std::optional<double> &value) {
  return value && showable(*value) ? value : std::nullopt;
}

QString valueText(const std::optional<double> &value) {
  if (!value)
    return QStringLiteral("sem dados");
  return moneyText(*value);
}

// In per cent of the bars' width.
double slotWidth(const BarChart &chart) {
  return 100 / double(std::max<qsizetype>(chart.labels.size(), 1));
}

QString percent(double value) {
  return number(value) + u'%';
}

struct Scale {
  ChartAxis axis;
  double y(double value) const {
    return kTop + (axis.high - value) / (axis.high - axis.low) * kPlotHeight;
  }
};

Scale scaleOf(const BarChart &chart) {
  double lowest = 0;
  double highest = 0;
  for (const ChartSeries &s : chart.series)
    for (const std::optional<double> &v : s.values)
      if (const auto value = plotted(v)) {
        lowest = std::min(lowest, *value);
        highest = std::max(highest, *value);
      }
  return {chartAxis(lowest, highest)};
}

QString bar(const BarChart &chart, int label, int series, const Scale &scale) {
  const std::optional<double> given = chart.series[series].values.value(label);
  const std::optional<double> value = plotted(given);
  if (!value)
    return {};
  const double slot = slotWidth(chart);
  const double width = slot * 0.8 / double(chart.series.size());
  const double zero = scale.y(0);
  const double top = std::min(zero, scale.y(*value));
  const double height = std::abs(scale.y(*value) - zero);
  const double x = slot * label + slot * 0.1 + width * series;
  return QStringLiteral("<rect class=\"s%1\" x=\"%2\" y=\"%3\" width=\"%4\" height=\"%5\" "
                        "data-serie=\"%6\" data-rotulo=\"%7\" data-valor=\"%8\">"
                        "<title>%7, %6: %9</title></rect>")
      .arg(series)
      .arg(percent(x), percent(top), percent(width), percent(height),
           html(chart.series[series].name), html(chart.labels[label]), number(*value),
           valueText(given));
}

QString gridLines(const Scale &scale) {
  QString out = QStringLiteral("<g class=\"linhas\">");
  for (const double tick : scale.axis.ticks())
    out += QStringLiteral("<line x1=\"0\" x2=\"100%\" y1=\"%1\" y2=\"%1\"/>")
               .arg(percent(scale.y(tick)));
  return out + QStringLiteral("</g>");
}

double tickColumnWidth(const Scale &scale) {
  double widest = 0;
  for (const double tick : scale.axis.ticks())
    widest = std::max(widest, textWidth(tickText(tick)));
  return std::ceil(widest + kTickGap);
}

// The pictures beside and under the bars repeat what the table says: screen readers skip them.
QString ticks(const BarChart &chart, const Scale &scale) {
  QString out = QStringLiteral("<svg class=\"escala\" width=\"%1\" aria-hidden=\"true\">"
                               "<title>Escala: %2</title><g class=\"eixo\">")
                    .arg(tickColumnWidth(scale))
                    .arg(html(chart.title));
  for (const double tick : scale.axis.ticks())
    out += QStringLiteral("<text x=\"100%\" dx=\"%1\" y=\"%2\" dy=\"0.35em\" "
                          "text-anchor=\"end\">%3</text>")
               .arg(-kTickGap)
               .arg(percent(scale.y(tick)), html(tickText(tick)));
  return out + QStringLiteral("</g></svg>");
}

QString labels(const BarChart &chart, const Scale &scale) {
  const QStringList classes =
      labelClasses(chart.labels, tickColumnWidth(scale) + kRight, chart.labelEvery);
  const double slot = slotWidth(chart);
  QString out = QStringLiteral("<svg class=\"rotulos\" aria-hidden=\"true\"><title>Rótulos: %1"
                               "</title>")
                    .arg(html(chart.title));
  for (qsizetype i = 0; i < chart.labels.size(); ++i)
    out +=
        QStringLiteral("<text x=\"%1\" y=\"1.1em\" text-anchor=\"middle\"%2>%3</text>")
            .arg(percent(slot * (double(i) + 0.5)),
                 classes[i].isEmpty() ? QString() : QStringLiteral(" class=\"%1\"").arg(classes[i]),
                 html(chart.labels[i]));
  return out + QStringLiteral("</svg>");
}

QString bars(const BarChart &chart, const Scale &scale) {
  QString out = QStringLiteral("<svg class=\"grafico\" role=\"img\">"
                               "<title>%1</title>")
                    .arg(html(chart.title));
  out += gridLines(scale);
  for (int label = 0; label < chart.labels.size(); ++label)
    for (int series = 0; series < chart.series.size(); ++series)
      out += bar(chart, label, series, scale);
  out += QStringLiteral("<line x1=\"0\" x2=\"100%\" y1=\"%1\" y2=\"%1\" class=\"zero\"/>")
             .arg(percent(scale.y(0)));
  return out + QStringLiteral("</svg>");
}

// The bars first, so that the chart's own title is the figure's first.
QString drawing(const BarChart &chart) {
  const Scale scale = scaleOf(chart);
  return QStringLiteral("<div class=\"desenho\">") + bars(chart, scale) + ticks(chart, scale) +
         labels(chart, scale) + QStringLiteral("</div>");
}

QString legend(const BarChart &chart) {
  if (chart.series.size() < 2)
    return {};
  QString out = QStringLiteral("<ul class=\"legenda\">");
  for (int i = 0; i < chart.series.size(); ++i)
    out += QStringLiteral("<li><span class=\"amostra s%1\"></span>%2</li>")
               .arg(i)
               .arg(html(chart.series[i].name));
  return out + QStringLiteral("</ul>");
}

QString table(const BarChart &chart) {
  QString out = QStringLiteral("<details class=\"valores\"><summary>Valores: %1</summary>"
                               "<table><tr><th scope=\"col\">Período</th>")
                    .arg(html(chart.title));
  for (const ChartSeries &s : chart.series)
    out += QStringLiteral("<th scope=\"col\" class=\"v\">%1</th>").arg(html(s.name));
  out += QStringLiteral("</tr>");
  for (int label = 0; label < chart.labels.size(); ++label) {
    out += QStringLiteral("<tr><th scope=\"row\">%1</th>").arg(html(chart.labels[label]));
    for (const ChartSeries &s : chart.series)
      out += QStringLiteral("<td class=\"v\">%1</td>").arg(valueText(s.values.value(label)));
    out += QStringLiteral("</tr>");
  }
  return out + QStringLiteral("</table></details>");
}

} // namespace

QList<double> ChartAxis::ticks() const {
  QList<double> found;
  const int count = int(std::lround((high - low) / step));
  for (int i = 0; i <= count; ++i)
    found.append(low + step * i);
  return found;
}

// Steps of 1, 2, 2.5 or 5 times a power of ten, about kIntervals of them.
ChartAxis chartAxis(double lowest, double highest) {
  lowest = std::min(lowest, 0.0);
  highest = std::max(highest, 0.0);
  if (highest - lowest <= 0)
    highest = 1;
  const double raw = (highest - lowest) / kIntervals;
  const double magnitude = std::pow(10, std::floor(std::log10(raw)));
  double step = magnitude * 10;
  for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (raw <= factor * magnitude * (1 + 1e-9)) {
      step = factor * magnitude;
      break;
    }
  return {std::floor(lowest / step) * step, std::ceil(highest / step - 1e-9) * step, step};
}

QString tickText(double value) {
  const QString sign = value < 0 ? QStringLiteral("-") : QString();
  const double size = std::fabs(value);
  const auto decimal = [](double v) {
    return brazil().toString(v, 'f', std::fabs(v - std::round(v)) < 1e-9 ? 0 : 1);
  };
  QString text;
  if (size >= 1e6)
    text = decimal(size / 1e6) + QStringLiteral(" mi");
  else if (size >= 1e4)
    text = decimal(size / 1e3) + QStringLiteral(" mil");
  else if (std::fabs(size - std::round(size)) < 1e-9)
    text = brazil().toString(qint64(std::llround(size)));
  else
    text = brazil().toString(size, 'f', 2);
  return sign + QStringLiteral("R$ ") + text;
}

QString barChartHtml(const BarChart &chart) {
  return QStringLiteral("<figure class=\"grafico\">") + drawing(chart) + legend(chart) +
         table(chart) + QStringLiteral("</figure>");
}

} // namespace pontelo::service
