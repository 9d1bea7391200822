#include "sync/cycle_jobs.h"

namespace pontelo {

QString firstMessage(const QList<JobFailure> &failures) {
  for (const JobFailure &failure : failures)
    if (!failure.message.isEmpty())
      return failure.message;
  return {};
}

} // namespace pontelo
