#pragma once

#include <QString>
#include <optional>

namespace pontelo {

// How a job of a cycle ended: nothing when it did its work, else the first line it logged of its
// failure (empty when it logged none).
using JobResult = std::optional<QString>;

// A job of a cycle that did not do its work: which one, its first line, and what the person at the
// till checks or does about it (empty when that is not known).
struct JobFailure {
  QString job;
  QString message;
  QString cause = {};
  bool operator==(const JobFailure &) const = default;
};

} // namespace pontelo
