#pragma once

#include <QString>
#include <optional>

namespace pontelo {

// How a job of a cycle ended: nothing when it did its work, else the first line it logged of its
// failure (empty when it logged none).
using JobResult = std::optional<QString>;

// A job of a cycle that did not do its work: which one, and its first line.
struct JobFailure {
  QString job;
  QString message;
  bool operator==(const JobFailure &) const = default;
};

} // namespace pontelo
