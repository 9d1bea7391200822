/*
 * Parses a Prometheus text exposition for tests and rejects it at the first broken rule.
 * parsePrometheusText walks the lines in order: comment lines fill the type table, and sample
 * lines go through parseSample and are then assigned to a family by familyOf, which reads that
 * same table, so a TYPE line has to come before its samples. Order and duplicates are checked
 * during the walk, while histograms are checked after it, once their samples are gathered. The
 * helpers report a mistake by throwing Failure, which parsePrometheusText turns into an empty
 * result and a reason.
 */
#include "prometheus_text.h"

#include <QRegularExpression>
#include <cmath>
#include <set>

namespace pontelo::test {
namespace {

// Metric names may contain colons, label names may not; otherwise the two patterns are the same.
const QRegularExpression kMetricName(QStringLiteral("^[a-zA-Z_:][a-zA-Z0-9_:]*$"));
const QRegularExpression kLabelName(QStringLiteral("^[a-zA-Z_][a-zA-Z0-9_]*$"));
const std::set<std::string> kTypes{"counter", "gauge", "histogram", "summary", "untyped"};

// Thrown by the helpers below and caught in parsePrometheusText, so it does not reach the caller.
struct Failure {
  QString reason;
};

bool isName(const QRegularExpression &pattern, const std::string &text) {
  return pattern.match(QString::fromStdString(text)).hasMatch();
}

double parseValue(const std::string &text) {
  if (text == "+Inf")
    return INFINITY;
  if (text == "-Inf")
    return -INFINITY;
  if (text == "NaN")
    return NAN;
  bool ok = false;
  const double value = QString::fromStdString(text).toDouble(&ok);
  if (!ok)
    throw Failure{QStringLiteral("not a value: %1").arg(QString::fromStdString(text))};
  return value;
}

// name{a="x",b="y"} value [timestamp]
MetricSample parseSample(const std::string &line) {
  // With a_total{code="200"} 5 the name scan stops at index 7 on the brace, the label loop stores
  // code as 200, and the text after the space, 5, becomes the value.
  MetricSample sample;
  std::size_t at = 0;
  while (at < line.size() && line[at] != '{' && line[at] != ' ')
    ++at;
  sample.name = line.substr(0, at);
  if (!isName(kMetricName, sample.name))
    throw Failure{QStringLiteral("bad metric name in: %1").arg(QString::fromStdString(line))};
  if (at < line.size() && line[at] == '{') {
    ++at;
    while (at < line.size() && line[at] != '}') {
      const std::size_t equals = line.find('=', at);
      // The bounds test comes before line[equals + 1] is read, so a line ending in the equals sign
      // fails instead of being read past its end.
      if (equals == std::string::npos || equals + 1 >= line.size() || line[equals + 1] != '"')
        throw Failure{QStringLiteral("bad label in: %1").arg(QString::fromStdString(line))};
      const std::string label = line.substr(at, equals - at);
      // Prometheus reserves label names starting with two underscores for internal use.
      if (!isName(kLabelName, label) || label.starts_with("__"))
        throw Failure{QStringLiteral("bad label name: %1").arg(QString::fromStdString(label))};
      std::string value;
      at = equals + 2;
      // The value is read character by character, because an escaped quote must not end it and a
      // comma or brace inside the quotes belongs to it.
      for (;; ++at) {
        if (at >= line.size())
          throw Failure{QStringLiteral("unclosed label value")};
        if (line[at] == '"')
          break;
        if (line[at] == '\\') {
          // A backslash at the very end of the line yields a null character here, which the next
          // check rejects.
          const char escaped = at + 1 < line.size() ? line[++at] : '\0';
          if (escaped != '\\' && escaped != '"' && escaped != 'n')
            throw Failure{QStringLiteral("bad escape in a label value")};
          value += escaped == 'n' ? '\n' : escaped;
        } else {
          value += line[at];
        }
      }
      if (!sample.labels.emplace(label, value).second)
        throw Failure{QStringLiteral("label twice: %1").arg(QString::fromStdString(label))};
      // Steps over the closing quote. A comma may be followed directly by the closing brace, so
      // {a="x",} is accepted.
      ++at;
      if (at < line.size() && line[at] == ',')
        ++at;
      else if (at >= line.size() || line[at] != '}')
        throw Failure{QStringLiteral("bad label list in: %1").arg(QString::fromStdString(line))};
    }
    // Reached when the line ends right after the opening brace or after a comma.
    if (at >= line.size())
      throw Failure{QStringLiteral("unclosed labels")};
    ++at;
  }
  if (at >= line.size() || line[at] != ' ')
    throw Failure{QStringLiteral("no value in: %1").arg(QString::fromStdString(line))};
  // One space separates the value: a second one would leave an empty value text, which parseValue
  // rejects.
  const std::string rest = line.substr(at + 1);
  const std::size_t space = rest.find(' ');
  sample.value = parseValue(rest.substr(0, space));
  if (space != std::string::npos) {
    bool ok = false;
    // The timestamp must be an integer, but its value is dropped, as MetricSample has no place for
    // it.
    QString::fromStdString(rest.substr(space + 1)).toLongLong(&ok);
    if (!ok)
      throw Failure{QStringLiteral("bad timestamp in: %1").arg(QString::fromStdString(line))};
  }
  return sample;
}

// The family a sample belongs to: a histogram's _bucket, _sum and _count belong to it.
std::string familyOf(const std::string &name, const std::map<std::string, std::string> &types) {
  // The suffix is cut off only when the base is already declared a histogram or summary. A counter
  // called jobs_count therefore stays a family of its own.
  for (const char *suffix : {"_bucket", "_sum", "_count"})
    if (name.ends_with(suffix)) {
      const std::string base = name.substr(0, name.size() - std::strlen(suffix));
      const auto type = types.find(base);
      if (type != types.end() && (type->second == "histogram" || type->second == "summary"))
        return base;
    }
  return name;
}

// Groups the family's samples by their labels other than le, then checks each group that has
// buckets against its own _count and _sum.
void checkHistogram(const std::string &family, const std::vector<MetricSample> &samples) {
  std::map<std::string, std::vector<std::pair<double, double>>> buckets; // by other labels
  std::map<std::string, double> counts;
  std::set<std::string> sums;
  for (const MetricSample &sample : samples) {
    std::map<std::string, std::string> others = sample.labels;
    // Without le, a bucket labelled path="/",le="1" and a _count labelled path="/" get the same
    // key, path=/, and can be compared.
    others.erase("le");
    std::string key;
    for (const auto &[name, value] : others)
      key += name + '=' + value + ',';
    if (sample.name == family + "_bucket") {
      const auto le = sample.labels.find("le");
      if (le == sample.labels.end())
        throw Failure{QStringLiteral("a bucket without le")};
      // The bound is kept as a number, so that 10 ranks above 2, which a comparison as text would
      // reverse.
      buckets[key].emplace_back(parseValue(le->second), sample.value);
    } else if (sample.name == family + "_count") {
      counts[key] = sample.value;
    } else if (sample.name == family + "_sum") {
      sums.insert(key);
    } else {
      throw Failure{QStringLiteral("%1 in histogram %2")
                        .arg(QString::fromStdString(sample.name), QString::fromStdString(family))};
    }
  }
  for (const auto &[key, series] : buckets) {
    // Bounds must rise strictly, while the cumulative counts may stay level: 0.1 with 3, 1 with 3
    // and +Inf with 5 pass, provided _count is 5 too.
    for (std::size_t i = 1; i < series.size(); ++i)
      if (series[i].first <= series[i - 1].first || series[i].second < series[i - 1].second)
        throw Failure{
            QStringLiteral("buckets out of order in %1").arg(QString::fromStdString(family))};
    if (series.empty() || !std::isinf(series.back().first))
      throw Failure{QStringLiteral("no +Inf bucket in %1").arg(QString::fromStdString(family))};
    // contains comes before at, which would otherwise throw std::out_of_range, and the handler for
    // Failure does not catch that.
    if (!counts.contains(key) || counts.at(key) != series.back().second || !sums.contains(key))
      throw Failure{QStringLiteral("_count or _sum missing or off in %1")
                        .arg(QString::fromStdString(family))};
  }
}

} // namespace

// Returns copies in the order of the text. Labels of a sample that were not asked for are ignored,
// and an empty label map matches on the name alone.
std::vector<MetricSample> Exposition::find(const std::string &name,
                                           const std::map<std::string, std::string> &labels) const {
  std::vector<MetricSample> found;
  for (const MetricSample &sample : samples) {
    bool matches = sample.name == name;
    for (const auto &[label, value] : labels)
      matches = matches && sample.labels.contains(label) && sample.labels.at(label) == value;
    if (matches)
      found.push_back(sample);
  }
  return found;
}

// On success *mistake is left untouched; a null mistake is allowed and just loses the reason.
std::optional<Exposition> parsePrometheusText(const QByteArray &text, QString *mistake) {
  try {
    if (text.isEmpty() || !text.endsWith('\n'))
      throw Failure{QStringLiteral("the text does not end with a line feed")};
    Exposition exposition;
    std::set<std::string> finished; // families whose samples are over
    std::set<std::string> helped;
    std::set<std::string> series;
    std::string current;
    std::map<std::string, std::vector<MetricSample>> byFamily;
    for (const QByteArray &raw : text.left(text.size() - 1).split('\n')) {
      const std::string line = raw.toStdString();
      if (line.empty())
        continue;
      if (line.starts_with("# HELP ") || line.starts_with("# TYPE ")) {
        // Both prefixes are seven characters long, so one cut serves HELP and TYPE; the character
        // at index 2 tells them apart below.
        const std::string rest = line.substr(7);
        const std::size_t space = rest.find(' ');
        const std::string name = rest.substr(0, space);
        if (!isName(kMetricName, name))
          throw Failure{QStringLiteral("bad name in: %1").arg(QString::fromStdString(line))};
        if (line[2] == 'H') {
          if (!helped.insert(name).second)
            throw Failure{QStringLiteral("HELP twice for %1").arg(QString::fromStdString(name))};
          continue;
        }
        // A TYPE line without a type gives an empty string, which is not among kTypes. The
        // byFamily test catches a TYPE that follows samples already filed under that name.
        const std::string type = space == std::string::npos ? "" : rest.substr(space + 1);
        if (!kTypes.contains(type) || exposition.types.contains(name) || byFamily.contains(name))
          throw Failure{QStringLiteral("bad or late TYPE: %1").arg(QString::fromStdString(line))};
        exposition.types[name] = type;
        continue;
      }
      if (line.starts_with('#'))
        continue;
      MetricSample sample = parseSample(line);
      const std::string family = familyOf(sample.name, exposition.types);
      // A change of family closes the previous one for good, so samples in the order a, b, a fail
      // at the second a.
      if (family != current) {
        if (finished.contains(family))
          throw Failure{QStringLiteral("samples of %1 apart").arg(QString::fromStdString(family))};
        if (!current.empty())
          finished.insert(current);
        current = family;
      }
      // The labels come from a sorted map, so {x="1",y="2"} and {y="2",x="1"} give the same id and
      // count as one series.
      std::string id = sample.name;
      for (const auto &[label, value] : sample.labels)
        id += '|' + label + '=' + value;
      if (!series.insert(id).second)
        throw Failure{QStringLiteral("series twice: %1").arg(QString::fromStdString(id))};
      // The copy has to come first, since the next line moves the sample away.
      byFamily[family].push_back(sample);
      exposition.samples.push_back(std::move(sample));
    }
    // A histogram declared without samples is accepted, and summaries get no check of their own.
    for (const auto &[family, type] : exposition.types)
      if (type == "histogram" && byFamily.contains(family))
        checkHistogram(family, byFamily.at(family));
    return exposition;
  } catch (const Failure &failure) {
    if (mistake)
      *mistake = failure.reason;
    return std::nullopt;
  }
}

} // namespace pontelo::test
