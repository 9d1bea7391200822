/*
 * Checks how a text of minutes becomes a timer interval: one table of texts that convert, one of
 * texts that raise an Error saying why.
 */
#include "common/error.h"
#include "settings/sync_interval.h"

#include <gtest/gtest.h>

namespace pontelo {
namespace {

using std::chrono::milliseconds;

TEST(SyncInterval, MinutesBecomeTheTimersMilliseconds) {
  // Negative minutes count as 0, even beyond 32 bits. 35791 is the largest value taken: times
  // 60000 it is 2147460000, still within a signed 32-bit count of milliseconds.
  const std::pair<const char *, milliseconds> cases[] = {
      {"10", milliseconds(600000)},
      {"+10", milliseconds(600000)},
      {"0", milliseconds(0)},
      {"-5", milliseconds(0)},
      {"-99999999999", milliseconds(0)},
      {"35791", milliseconds(2147460000)},
  };
  for (const auto &[tempo, interval] : cases)
    EXPECT_EQ(syncInterval(QString::fromLatin1(tempo)), interval) << tempo;
}

// One reader for the window and the service: texts that are no whole number, and numbers a timer
// cannot hold, are refused with a message that says which.
TEST(SyncInterval, RefusesWhatATimerCannotTake) {
  // 35792 minutes are 2147520000 ms, past 2147483647. 71583 minutes are 4294980000 ms, which 32
  // bits would wrap to 12704, a plausible interval. Eleven nines fit 64 bits and get the range
  // message; twenty do not and count as no integer.
  const std::pair<const char *, const char *> cases[] = {
      {"35792", "O intervalo de 35792 minutos é maior que o máximo de 35791 minutos"},
      {"71583", "O intervalo de 71583 minutos é maior que o máximo de 35791 minutos"},
      {"99999999999", "O intervalo de 99999999999 minutos é maior que o máximo de 35791 minutos"},
      {"99999999999999999999", "'99999999999999999999' não é um valor inteiro válido"},
      {"abc", "'abc' não é um valor inteiro válido"},
      {"0x0A", "'0x0A' não é um valor inteiro válido"},
      {"", "'' não é um valor inteiro válido"},
      {"-", "'-' não é um valor inteiro válido"},
      {" 10", "' 10' não é um valor inteiro válido"},
  };
  for (const auto &[tempo, message] : cases) {
    try {
      syncInterval(QString::fromLatin1(tempo));
      ADD_FAILURE() << tempo << " was taken";
    } catch (const Error &error) {
      EXPECT_TRUE(error.message().startsWith(QString::fromUtf8(message)))
          << tempo << ": " << error.message().toStdString();
    }
  }
}

} // namespace
} // namespace pontelo
