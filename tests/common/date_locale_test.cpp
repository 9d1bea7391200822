#include "common/clock.h"
#include "common/log.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace pontelo {
namespace {

// Services and cron start a process without a locale: its dates still read as a shop in Brazil
// reads them; a locale the process names keeps its own forms.
TEST(LogStamps, FollowBrazilianFormsWhenTheProcessNamesNoLocale) {
  const FixedClock clock{QDateTime(QDate(2026, 12, 18), QTime(9, 5, 7))};
  const struct {
    const char *name;
    QLocale locale;
    QString event;
    QString failure;
  } cases[] = {
      {"C", QLocale::c(), "18/12/2026 - 09:05:07", "18/12/2026 09:05:07"},
      {"pt_BR", QLocale(QLocale::Portuguese, QLocale::Brazil), "18/12/2026 - 09:05:07",
       "18/12/2026 09:05:07"},
      {"de_DE", QLocale(QLocale::German, QLocale::Germany), "18.12.26 - 09:05:07",
       "18.12.2026 09:05:07"},
  };
  const QLocale before;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    QLocale::setDefault(c.locale);
    EXPECT_EQ(eventStamp(clock), c.event);
    EXPECT_EQ(failureStamp(clock), c.failure);
  }
  QLocale::setDefault(before);
}

} // namespace
} // namespace pontelo
