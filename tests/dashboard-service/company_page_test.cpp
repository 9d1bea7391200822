/*
 * Checks the wording and order of a company's page by searching the HTML built from values made in
 * each test. One case fills a CompanyView and renders it with companyPage; the others give
 * documentFigures the fixture document and a SalesHistory. The two helpers at file scope read that
 * document from disk and cut one comparison out of the result. Expected texts are in Portuguese,
 * with decimal commas and signed percentages, so a change of wording on the page has to be made
 * here too.
 */
#include "company_page.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

const QDateTime kNow(QDate(2025, 6, 2), QTime(12, 0));

// The server's clock moved back a day after the last posts: the page shows no negative time.
TEST(CompanyPage, AClockMovedBackShowsNoNegativeDuration) {
  // Newest first: two posts three seconds apart, a day ahead of kNow, then one ten minutes before
  // it. Plain subtraction would give -86400 s since the last post, where the page must say 0 s.
  const QList<QDateTime> arrivals{kNow.addSecs(86400), kNow.addSecs(86400 - 3), kNow.addSecs(-600)};
  CompanyView view;
  view.email = QStringLiteral("loja@x.com");
  view.arrivals = checkArrivals(arrivals, kNow);
  view.now = kNow;
  const QString page = QString::fromUtf8(companyPage(view));
  EXPECT_TRUE(page.contains(QStringLiteral(", há 0 s."))) << page.toStdString();
  // Covers both kinds of duration, the time since a post (há) and the interval between posts
  // (cada).
  EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("(há|cada) -"))))
      << page.toStdString();
}

QByteArray fixture() {
  // EXPECT, not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value; if the file does not open, the caller gets an empty document.
  QFile file(QStringLiteral(PONTELO_SOURCE_DIR "/tests/document/fixtures/small_both.txt"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

// An owner reads today first, then the month, the year, the accounts, then the records and the
// registers; under each title a line says what period it covers.
TEST(CompanyPage, CardsComeInTheOwnersOrderEachWithItsPeriod) {
  const QDateTime lastPost(QDate(2026, 12, 16), QTime(14, 5));
  // After the days come the amounts a week before and the day before, by the hour of the last
  // post: 1000 / 800 gives +25,0% and 1000 / 1250 gives -20,0%.
  const SalesHistory history{
      lastPost, {{QDate(2026, 11, 16), 800}, {QDate(2026, 12, 16), 1000}}, 800.0, 1250.0};
  const QString figures = documentFigures(fixture(), history);
  const QStringList order{"Hoje",
                          "Formas de pagamento hoje",
                          "Vendas dos últimos 31 dias",
                          "Este mês",
                          "Relatório de vendas do mês",
                          "Vendas por mês",
                          "NF-e por mês",
                          "Contas a receber",
                          "Contas a pagar",
                          "Cadastros",
                          "Caixas abertos"};
  // Each search starts where the previous title was found, so a title that comes too early is not
  // found again and gives -1. That fails the check even at the first title, where at - 1 is -1
  // too.
  qsizetype at = 0;
  for (const QString &title : order) {
    const qsizetype found = figures.indexOf(QStringLiteral("<h2>") + title + "</h2>", at);
    ASSERT_GT(found, at - 1) << title.toStdString() << " missing or out of order";
    at = found;
  }
  // Equal counts mean that each title is followed at once by its period line, titles absent from
  // the list above included.
  EXPECT_EQ(figures.count(QStringLiteral("<h2>")),
            figures.count(QStringLiteral("</h2>\n<p class=\"periodo\">")));
  EXPECT_TRUE(figures.contains(QStringLiteral("16/12/2026, até 14:05")));
  // 1000 against 800 last Wednesday, against 1250 yesterday by 14:05.
  EXPECT_TRUE(figures.contains(QStringLiteral("data-seta=\"▲\"><span aria-hidden=\"true\">▲"
                                              "</span> +25,0%")))
      << figures.toStdString();
  EXPECT_TRUE(
      figures.contains(QStringLiteral("quarta-feira passada: <span class=\"valor\">R$ 800,00")));
  EXPECT_TRUE(figures.contains(QStringLiteral("<span aria-hidden=\"true\">▼</span> -20,0%")));
}

// The text of one comparison, tags and all, from its block to the block's end.
QString comparison(const QString &figures, const char *name) {
  // Starts at the attribute, inside the opening tag, and ends at the first closing div, so a div
  // nested in the block would cut the text short.
  const qsizetype start =
      figures.indexOf(QStringLiteral("data-comparacao=\"%1\"").arg(QLatin1String(name)));
  EXPECT_GE(start, 0) << name;
  const QString block =
      figures.mid(start, figures.indexOf(QStringLiteral("</div>"), start) - start);
  // Tags go so that an expected sentence matches even where the page wraps an amount in a span.
  return QString(block).remove(QRegularExpression(QStringLiteral("<[^>]*>")));
}

// Each comparison names both amounts and the days each covers; sides of unequal days say so.
TEST(CompanyPage, EveryComparisonNamesBothSidesAndTheirDays) {
  const QDateTime lastPost(QDate(2026, 12, 18), QTime(14, 5));
  QList<DaySales> days;
  // Six days of November, eighteen of December: 10.414,15 against 34.003,25.
  for (int day = 13; day <= 18; ++day)
    days.append({QDate(2026, 11, day), day == 18 ? 1735.65 : 1735.70});
  // November adds up to 5 x 1735,70 + 1735,65 = 10.414,15 and December to 17 x 1889,10 + 1888,55 =
  // 34.003,25, a rise of 226,5%.
  for (int day = 1; day <= 18; ++day)
    days.append({QDate(2026, 12, day), day == 18 ? 1888.55 : 1889.1});
  struct Case {
    const char *what;
    QList<DaySales> days;
    const char *name;
    // Empty when nothing is kept for that earlier day by the same hour; the page then says so
    // instead of showing a percentage.
    std::optional<double> weekBefore;
    std::optional<double> dayBefore;
    QStringList expected;
    bool unequalDays;
  };
  QList<DaySales> sameDays;
  // The two months alternate in the list, so the totals must go by date, not position: 18 x 150 =
  // 2.700 against 18 x 100 = 1.800.
  for (int day = 1; day <= 18; ++day)
    sameDays.append({{QDate(2026, 11, day), 100.0}, {QDate(2026, 12, day), 150.0}});
  const std::vector<Case> cases{
      {"the month: eighteen days against six",
       days,
       "mes",
       {},
       {},
       {QStringLiteral("18 dias guardados deste mês: R$ 34.003,25 contra R$ 10.414,15 em 6 dias "
                       "de novembro"),
        QStringLiteral("▲ +226,5%"), QStringLiteral("Atenção: 18 dias contra 6 dias")},
       true},
      {"the month: the same eighteen days",
       sameDays,
       "mes",
       {},
       {},
       {QStringLiteral("18 dias guardados deste mês: R$ 2.700,00 contra R$ 1.800,00 em 18 dias "
                       "de novembro"),
        QStringLiteral("▲ +50,0%")},
       false},
      {"the month: nothing of last month",
       {{QDate(2026, 12, 18), 40}},
       "mes",
       {},
       {},
       {QStringLiteral("1 dia guardado deste mês: R$ 40,00. Sem vendas guardadas do mês passado "
                       "de 1º a 18 de novembro.")},
       false},
      {"a week before, by the same hour",
       {{QDate(2026, 12, 18), 600}},
       "semana",
       700.0,
       {},
       {QStringLiteral("▼ -14,3%"), QStringLiteral("hoje até 14:05: R$ 600,00 contra "
                                                   "sexta-feira passada: R$ 700,00 (11/12 até "
                                                   "14:05).")},
       false},
      {"nothing yesterday by that hour",
       {{QDate(2026, 12, 18), 600}},
       "ontem",
       {},
       {},
       {QStringLiteral("hoje até 14:05: R$ 600,00. Sem vendas guardadas de ontem até essa "
                       "hora.")},
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QString text = comparison(
        documentFigures(fixture(), {lastPost, c.days, c.weekBefore, c.dayBefore}), c.name);
    for (const QString &expected : c.expected)
      EXPECT_TRUE(text.contains(expected)) << text.toStdString() << "\n" << expected.toStdString();
    // Checked both ways: the warning must also be absent when the days are equal or there is
    // nothing to compare with.
    EXPECT_EQ(text.contains(QStringLiteral("Atenção")), c.unequalDays) << text.toStdString();
  }
}

} // namespace
} // namespace pontelo::service
