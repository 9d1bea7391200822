#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pontelo::test {

// One sample of a Prometheus text exposition.
struct MetricSample {
  std::string name;
  std::map<std::string, std::string> labels;
  double value = 0;
};

struct Exposition {
  std::map<std::string, std::string> types; // family -> counter, gauge, histogram...
  std::vector<MetricSample> samples;

  // The samples of that name whose labels include these.
  std::vector<MetricSample> find(const std::string &name,
                                 const std::map<std::string, std::string> &labels = {}) const;
};

// Reads the text format (version 0.0.4) strictly: names, label escapes, values, one TYPE before
// a family's samples, each family's samples together, no series twice, and histograms whole
// (ascending buckets that never decrease, ending in +Inf equal to _count, with _sum). The reason
// of the first mistake in *mistake.
std::optional<Exposition> parsePrometheusText(const QByteArray &text, QString *mistake);

} // namespace pontelo::test
