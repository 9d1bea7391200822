#include "bar_chart.h"
#include "chart_labels.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

// Rounded steps of 1, 2, 2.5 or 5 times a power of ten, from zero or below it.
TEST(BarChart, TheAxisHasRoundedTicks) {
  struct Case {
    double lowest;
    double highest;
    QList<double> ticks;
  };
  const std::vector<Case> cases{
      {0, 210, {0, 100, 200, 300}},
      {0, 1234.5, {0, 500, 1000, 1500}},
      {-75, 1200, {-500, 0, 500, 1000, 1500}},
      {0, 38, {0, 10, 20, 30, 40}},
      {0, 3, {0, 1, 2, 3}},
      {0, 0, {0, 0.25, 0.5, 0.75, 1}},
      {0, 9, {0, 2.5, 5, 7.5, 10}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.lowest << ".." << c.highest);
    EXPECT_EQ(chartAxis(c.lowest, c.highest).ticks(), c.ticks);
  }
}

TEST(BarChart, TicksReadTheBrazilianWay) {
  struct Case {
    double value;
    const char *text;
  };
  const std::vector<Case> cases{
      {1500, "R$ 1.500"},     {2.5, "R$ 2,50"},     {25000, "R$ 25 mil"},
      {12500, "R$ 12,5 mil"}, {1.5e6, "R$ 1,5 mi"}, {-500, "-R$ 500"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(tickText(c.value), QString::fromUtf8(c.text)) << c.value;
}

// Every bar has its value in the table under the chart; a gap has no bar and says so.
TEST(BarChart, EveryValueIsInTheTableAndAGapDrawsNoBar) {
  const QString html =
      barChartHtml({QStringLiteral("Vendas"),
                    {"01/12", "02/12", "03/12"},
                    {{QStringLiteral("Vendas do dia"), {120.0, std::nullopt, 0.0}}},
                    1});
  EXPECT_EQ(html.count(QStringLiteral("<rect ")), 2);
  EXPECT_FALSE(html.contains(QStringLiteral("data-rotulo=\"02/12\"")));
  for (const char *cell : {"R$ 120,00", "sem dados", "R$ 0,00"})
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"v\">") + QString::fromUtf8(cell)))
        << cell;
  EXPECT_TRUE(html.contains(QStringLiteral("<g class=\"eixo\">")));
}

// Each width tier shows as many labels as fit: all of a few short ones on the widest cards, fewer
// or on two rows on a phone, never more than one in minimumStride, and always the last.
TEST(BarChart, LabelsThatDoNotFitShowFewerOrOnTwoRows) {
  struct Case {
    const char *what;
    QStringList labels;
    int minimumStride;
    bool allOnOneRowSomewhere; // in some tier every label shows on the first row
    bool hiddenSomewhere;      // in some tier some label is hidden
  };
  QStringList days;
  for (int day = 1; day <= 31; ++day)
    days.append(QStringLiteral("%1/12").arg(day, 2, 10, QChar(u'0')));
  const std::vector<Case> cases{
      {"thirty-one days, one in five at most", days, 5, false, true},
      {"twelve months",
       {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"},
       1,
       true,
       true},
      {"five payment forms", {"Dinheiro", "Crédito", "Débito", "PIX", "A prazo"}, 1, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList classes = labelClasses(c.labels, 90, c.minimumStride);
    ASSERT_EQ(classes.size(), c.labels.size());
    EXPECT_FALSE(classes.last().contains(u'o')) << "the last label is hidden somewhere";
    bool allOnOneRow = false;
    bool hidden = false;
    for (int tier = 0; tier < kLabelTiers; ++tier) {
      const QString hiddenClass = QStringLiteral("o%1").arg(tier);
      const QString lowerClass = QStringLiteral("d%1").arg(tier);
      qsizetype shown = 0;
      bool lower = false;
      for (const QString &label : classes) {
        const QStringList mine = label.split(u' ', Qt::SkipEmptyParts);
        shown += mine.contains(hiddenClass) ? 0 : 1;
        lower = lower || mine.contains(lowerClass);
      }
      hidden = hidden || shown < classes.size();
      allOnOneRow = allOnOneRow || (shown == classes.size() && !lower);
      EXPECT_LE(shown, (classes.size() + c.minimumStride - 1) / c.minimumStride) << tier;
    }
    EXPECT_EQ(allOnOneRow, c.allOnOneRowSomewhere);
    EXPECT_EQ(hidden, c.hiddenSomewhere);
  }
}

} // namespace
} // namespace pontelo::service
