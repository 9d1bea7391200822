#include "process_zone.h"

#include <QTimeZone>
#include <ctime>
#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

// The local time glibc gives for one instant, as text.
std::string localText(std::time_t at) {
  std::tm parts{};
  localtime_r(&at, &parts);
  char text[64];
  std::strftime(text, sizeof text, "%F %T %z %Z", &parts);
  return text;
}

// Without TZ the process names the system's own zone, so its local times stay what they were;
// a TZ the environment sets is left as it is.
TEST(ProcessZone, NamesTheSystemsZoneOnceAndKeepsAGivenOne) {
  const QByteArray given = qgetenv("TZ");
  const bool wasSet = qEnvironmentVariableIsSet("TZ");
  qunsetenv("TZ");
  tzset();
  const std::time_t instants[] = {0, 1781000000, 1797000000}; // 1970, June and December 2026
  std::vector<std::string> before;
  for (std::time_t at : instants)
    before.push_back(localText(at));

  nameProcessZone();
  const QByteArray named = qgetenv("TZ");
  const QByteArray system = QTimeZone::systemTimeZoneId();
  EXPECT_TRUE(named == ':' + system || named == ":/etc/localtime") << named.toStdString();
  for (std::size_t i = 0; i < std::size(instants); ++i)
    EXPECT_EQ(localText(instants[i]), before[i]);

  qputenv("TZ", "Pacific/Kiritimati");
  nameProcessZone();
  EXPECT_EQ(qgetenv("TZ"), "Pacific/Kiritimati");

  if (wasSet)
    qputenv("TZ", given);
  else
    qunsetenv("TZ");
  tzset();
}

} // namespace
} // namespace pontelo::service
