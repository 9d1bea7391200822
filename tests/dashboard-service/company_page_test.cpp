#include "company_page.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

const QDateTime kNow(QDate(2025, 6, 2), QTime(12, 0));

// The server's clock moved back a day after the last posts: the page shows no negative time.
TEST(CompanyPage, AClockMovedBackShowsNoNegativeDuration) {
  const QList<QDateTime> arrivals{kNow.addSecs(86400), kNow.addSecs(86400 - 3), kNow.addSecs(-600)};
  CompanyView view;
  view.email = QStringLiteral("loja@x.com");
  view.arrivals = checkArrivals(arrivals, kNow);
  view.now = kNow;
  const QString page = QString::fromUtf8(companyPage(view));
  EXPECT_TRUE(page.contains(QStringLiteral(", há 0 s."))) << page.toStdString();
  EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("(há|cada) -"))))
      << page.toStdString();
}

} // namespace
} // namespace pontelo::service
