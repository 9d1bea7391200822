#include "bar_chart.h"

#include "money_text.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace pontelo::service {
namespace {

constexpr double kWidth = 480;
constexpr double kHeight = 214;
constexpr double kTop = 10;
constexpr double kPlotHeight = 170;
constexpr double kLeft = 96;  // room for the ticks' text
constexpr double kRight = 16; // room for half of the last label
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

double slotWidth(const BarChart &chart) {
  return (kWidth - kLeft - kRight) / double(std::max<qsizetype>(chart.labels.size(), 1));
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
  const double x = kLeft + slot * label + slot * 0.1 + width * series;
  return QStringLiteral("<rect class=\"s%1\" x=\"%2\" y=\"%3\" width=\"%4\" height=\"%5\" "
                        "data-serie=\"%6\" data-rotulo=\"%7\" data-valor=\"%8\">"
                        "<title>%7, %6: %9</title></rect>")
      .arg(series)
      .arg(number(x), number(top), number(width), number(height), html(chart.series[series].name),
           html(chart.labels[label]), number(*value), valueText(given));
}

QString axis(const Scale &scale) {
  QString out = QStringLiteral("<g class=\"eixo\">");
  for (const double tick : scale.axis.ticks())
    out += QStringLiteral("<line x1=\"%1\" x2=\"%2\" y1=\"%3\" y2=\"%3\"/>"
                          "<text x=\"%4\" y=\"%5\" text-anchor=\"end\">%6</text>")
               .arg(number(kLeft), number(kWidth - kRight), number(scale.y(tick)),
                    number(kLeft - 6), number(scale.y(tick) + 5), html(tickText(tick)));
  return out + QStringLiteral("</g>");
}

QString labels(const BarChart &chart) {
  const double slot = slotWidth(chart);
  const qsizetype last = chart.labels.size() - 1;
  QString out;
  for (qsizetype i = 0; i <= last; ++i)
    if ((last - i) % std::max(chart.labelEvery, 1) == 0)
      out += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>")
                 .arg(number(kLeft + slot * (double(i) + 0.5)), number(kTop + kPlotHeight + 20),
                      html(chart.labels[i]));
  return out;
}

QString svg(const BarChart &chart) {
  const Scale scale = scaleOf(chart);
  QString out = QStringLiteral("<svg class=\"grafico\" viewBox=\"0 0 %1 %2\" role=\"img\">"
                               "<title>%3</title>")
                    .arg(kWidth)
                    .arg(kHeight)
                    .arg(html(chart.title));
  out += axis(scale);
  for (int label = 0; label < chart.labels.size(); ++label)
    for (int series = 0; series < chart.series.size(); ++series)
      out += bar(chart, label, series, scale);
  out += QStringLiteral("<line x1=\"%1\" x2=\"%2\" y1=\"%3\" y2=\"%3\" class=\"zero\"/>")
             .arg(number(kLeft), number(kWidth - kRight), number(scale.y(0)));
  return out + labels(chart) + QStringLiteral("</svg>");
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
  return QStringLiteral("<figure class=\"grafico\">") + svg(chart) + legend(chart) + table(chart) +
         QStringLiteral("</figure>");
}

} // namespace pontelo::service
