/*
 * Checks the owner's page as a real browser draws it: bar heights, comparisons, contrast, widths,
 * print and accessibility, and the CSV of the same days. One service is shared by the suite; its
 * company is registered first, then given 27 days of documents written straight into the store.
 * The tests take their expected figures from the same table that seeded them, so a change to that
 * table moves both sides. Tests that need another company register it under an e-mail and key of
 * its own, leaving the seeded one as it was.
 */
#include "common/clock.h"
#include "company_store.h"
#include "installation_key.h"
#include "panel_owner.h"
#include "support/missing_service.h"
#include "web_driver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimeZone>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace pontelo::test {
namespace {

// Where the screenshots and the printed page are left for a person to look at after the run.
const QString kArtefacts = QStringLiteral(PONTELO_BUILD_DIR "/artefacts");
const QString kAxe = QStringLiteral(
    PONTELO_SOURCE_DIR "/tests/dashboard-service/axe/node_modules/axe-core/axe.min.js");
const QByteArray kEmail = "dono@mercearia.example";
// Days and post times are counted in this zone on both sides, whatever the zone of the machine
// that runs the tests.
const QTimeZone kShop("America/Sao_Paulo");

// One post of a day: its time in the shop's zone and the day's sales up to then, a running total
// and not the amount since the previous post.
struct Post {
  QTime at;
  double sales;
};

// The stored days, by how many days before the last one: 31 days with four gaps (3, 10, 20 and
// 21 days back), a day of zero sales, and several posts on the days the comparisons read. The last
// post is at 14:05: 600 today, against 700 by 14:05 a week before (the day ended at 900) and 500 by
// 14:05 the day before (it ended at 1100).
std::map<int, QList<Post>> storedDays() {
  std::map<int, QList<Post>> days;
  // An ordinary day has one post at 19:00, rising by 10 a day: 100 at 30 days back, 110 at 29, 380
  // at 2. The days assigned below replace theirs.
  for (int back = 30; back >= 0; --back)
    if (back != 3 && back != 10 && back != 20 && back != 21)
      days[back] = {{QTime(19, 0), 100.0 + 10 * (30 - back)}};
  // Zero sales is not a gap: the day has a document, so it counts among the bars and the CSV
  // lines.
  days[5] = {{QTime(19, 0), 0}};
  // Posts are listed in time order, since the last one is read as the day's final figure and the
  // seeding saves them in this order.
  days[7] = {{QTime(14, 0), 700}, {QTime(18, 0), 900}};
  days[1] = {{QTime(9, 0), 300}, {QTime(14, 0), 500}, {QTime(20, 0), 1100}};
  days[0] = {{QTime(9, 0), 200}, {QTime(14, 5), 600}};
  return days;
}

// The sample document with the day's sales replaced and its profit set to a quarter of them, 600
// giving 150.
QByteArray fixtureWithSales(double sales) {
  QJsonObject doc = QJsonDocument::fromJson(sampleDocument()).object();
  // Each toObject() gives a copy, so the changed objects are put back one by one, from the
  // innermost out to the root.
  QJsonObject profits = doc["lucrosPresumidos"].toObject();
  QJsonObject report = profits["relatorioVendas"].toObject();
  QJsonObject daily = report["diario"].toObject();
  daily["vendasDia"] = sales;
  daily["lucroDia"] = sales / 4;
  report["diario"] = daily;
  profits["relatorioVendas"] = report;
  doc["lucrosPresumidos"] = profits;
  return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}

// Written straight into the service's file, as posts of those days would have left it: the
// shipped service has no way in but the program's posts of today.
void seed(const ServiceInstance &service, const QDate &today) {
  // The store takes the time from this clock, which is set anew before each post; the midnight
  // given here is only a start.
  FixedClock clock(QDateTime(today, QTime(0, 0), kShop));
  const service::StoreDatabase database(service::StoreLocation::sqlite(service.dataFolder()));
  const auto storeEngine = service::openCompanyStore(database, clock);
  service::CompanyStore &store = *storeEngine;
  // The key the company was registered with, so these documents come from the till already paired
  // with it.
  const auto key = service::PresentedKey::fromHeader(("Bearer " + kTillKey).toStdString());
  const std::map<int, QList<Post>> days = storedDays();
  // The map is ordered by days back, so walking it in reverse saves the oldest day first and today
  // last, as real posts would arrive.
  for (auto day = days.rbegin(); day != days.rend(); ++day)
    for (const Post &post : day->second) {
      // Today's last post is at 14:05 whatever the hour of the run, which keeps the comparisons up
      // to that time the same all day.
      clock.set(QDateTime(today.addDays(-day->first), post.at, kShop));
      ASSERT_EQ(store.saveDocument(QString::fromUtf8(kEmail), fixtureWithSales(post.sales),
                                   {post.sales, post.sales / 4}, key),
                service::DocumentOutcome::Stored);
    }
}

// A service with the stored days of one company, its owner's session, and a browser per width.
class PanelPage : public testing::Test {
protected:
  // Runs once for the suite. Registration comes before the seeding, so the company and its key
  // exist when the days are written. If the service fails to start, session_ stays null, and SetUp
  // stops each test before it is used.
  static void SetUpTestSuite() {
    service_ = new ServiceInstance(false);
    if (!service_->failure().isEmpty())
      return;
    session_ = new QByteArray(ownerSession(*service_, kEmail));
    seed(*service_, today());
  }
  // Also right after a failed start, as deleting a null pointer does nothing.
  static void TearDownTestSuite() {
    delete session_;
    delete service_;
    session_ = nullptr;
    service_ = nullptr;
  }

  // A fatal failure here keeps the test's body from running, so the bodies can use service_ and
  // session_ without checking them. The browser driver is required even by the tests that only
  // fetch the CSV.
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("chromedriver")).isEmpty())
      PONTELO_MISSING_SERVICE("no chromedriver (scripts/install-deps.sh installs it)");
    ASSERT_TRUE(service_->failure().isEmpty()) << service_->failure().toStdString();
  }

  // The date in the shop, which may differ from the machine's: 01:00 UTC on the 5th is still 22:00
  // on the 4th in São Paulo.
  static QDate today() { return QDateTime::currentDateTime().toTimeZone(kShop).date(); }

  // A browser of that width showing the owner's page.
  static std::unique_ptr<WebDriver> ownersPage(int width, int height = 900) {
    auto browser = std::make_unique<WebDriver>(width, height);
    EXPECT_TRUE(browser->failure().isEmpty()) << browser->failure().toStdString();
    // WebDriver accepts a cookie only for the site of the page that is open, so the page is opened
    // once without a session, given the cookie, and opened again as the owner.
    browser->open(service_->http() + "/");
    browser->addCookie(QStringLiteral("sessao"), QString::fromLatin1(*session_));
    browser->open(service_->http() + "/");
    // The chart is on the company's page and not on the login page, so waiting for it also shows
    // that the session was accepted.
    EXPECT_TRUE(browser->waitFor("svg.grafico")) << "no company page";
    return browser;
  }

  // Writes over the file of an earlier run. A failed open ends only this function; the calling
  // test goes on, marked as failed.
  static void keep(const QString &name, const QByteArray &bytes) {
    QDir().mkpath(kArtefacts);
    QFile file(kArtefacts + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // Static because the suite's set-up and all its tests share them; the set-up owns what they
  // point to until the tear-down.
  static inline ServiceInstance *service_ = nullptr;
  static inline QByteArray *session_ = nullptr;
};

// The trend's bars follow the stored days' last sales, a day without a document has no bar, and
// the comparisons give the right per cent and arrow.
TEST_F(PanelPage, TheTrendFollowsTheStoredDaysAndTheComparisonsAreRight) {
  const auto browser = ownersPage(1280);
  // Gives [label, value, drawn height] for each bar. The page has several charts, so the trend is
  // picked by its title.
  const QJsonArray bars =
      browser
          ->run("const chart = [...document.querySelectorAll('svg.grafico')].find("
                "  s => s.querySelector('title').textContent.includes('últimos 31 dias'));"
                "return [...chart.querySelectorAll('rect[data-serie]')].map(r => [r.dataset.rotulo,"
                "  Number(r.dataset.valor), r.getBoundingClientRect().height]);")
          .toArray();
  const std::map<int, QList<Post>> days = storedDays();
  // 27 bars: the 31 days less the four gaps, with the day of zero sales included.
  ASSERT_EQ(bars.size(), qsizetype(days.size()));
  std::map<QString, double> heights;
  // The scale is measured from the page itself: the bar worth 1100, a value only one stored day
  // has, gives the pixels per real. Were it 220 px high, the scale would be 0.2 and the bar of 600
  // would have to be 120 px.
  double perReal = 0;
  for (const QJsonValue &bar : bars) {
    heights[bar[0].toString()] = bar[2].toDouble();
    if (bar[1].toDouble() == 1100)
      perReal = bar[2].toDouble() / 1100;
  }
  // Still zero when no bar is worth 1100, or when that bar has no height; the checks below would
  // then mean nothing.
  ASSERT_GT(perReal, 0);
  for (int back = 30; back >= 0; --back) {
    const QString label = today().addDays(-back).toString(QStringLiteral("dd/MM"));
    SCOPED_TRACE(label.toStdString());
    const auto stored = days.find(back);
    if (stored == days.end()) {
      EXPECT_FALSE(heights.contains(label)) << "a gap has a bar";
      continue;
    }
    ASSERT_TRUE(heights.contains(label));
    // The last post of the day counts, not the sum of its posts. The 0.6 px leaves room for
    // rounding in the drawing.
    EXPECT_NEAR(heights[label], stored->second.last().sales * perReal, 0.6);
  }

  const auto comparison = [&](const char *name) {
    return browser
        ->run(QStringLiteral("return document.querySelector('[data-comparacao=%1]').innerText;")
                  .arg(QLatin1String(name)))
        .toString();
  };
  // (600 - 700) / 700 is -14.28 %, shown with one decimal and a comma.
  EXPECT_TRUE(comparison("semana").contains(QStringLiteral("▼ -14,3%")))
      << comparison("semana").toStdString();
  EXPECT_TRUE(comparison("semana").contains(QStringLiteral("R$ 700,00")));
  // (600 - 500) / 500 is +20 %, against yesterday's figure by 14:05 and not its closing 1100.
  EXPECT_TRUE(comparison("ontem").contains(QStringLiteral("▲ +20,0%")))
      << comparison("ontem").toStdString();
  EXPECT_TRUE(comparison("ontem").contains(QStringLiteral("R$ 500,00")));

  // This month's stored days so far against the same days of last month.
  double thisMonth = 0;
  // Empty means that no day of last month is stored in the range, which the page words differently
  // from a percentage.
  std::optional<double> lastMonth;
  const QDate first(today().year(), today().month(), 1);
  const QDate lastFirst = first.addMonths(-1);
  // Cut to the length of last month: on 31 March the range ends on the last day of February.
  const QDate lastUntil(lastFirst.year(), lastFirst.month(),
                        std::min(today().day(), lastFirst.daysInMonth()));
  // The seeded days reach only 30 back, so what is compared depends on the date of the run. On 15
  // July the 30th day back is 15 June, and its 100 is all of last month's sum; on 15 June it is 16
  // May, past the range, and there is nothing to compare.
  for (const auto &[back, posts] : days) {
    const QDate day = today().addDays(-back);
    if (day >= first)
      thisMonth += posts.last().sales;
    else if (day >= lastFirst && day <= lastUntil)
      lastMonth = lastMonth.value_or(0) + posts.last().sales;
  }
  const QString month = comparison("mes");
  if (!lastMonth) {
    EXPECT_TRUE(month.contains(QStringLiteral("Sem vendas guardadas do mês passado")))
        << month.toStdString();
  } else {
    // The division is sound because only days 28 to 30 back can fall in last month's range, and
    // those have sales. Multiplying by 1000 before rounding and dividing by 10 after keeps one
    // decimal. On 15 July, 5410 against 100 gives 5310, expected as "▲ +5.310,0%".
    const double percent = std::round((thisMonth - *lastMonth) / *lastMonth * 1000) / 10;
    // The sign is written apart and the number given without it, so that a fall reads "-" once and
    // an equal month has no sign.
    const QString expected =
        QStringLiteral("%1 %2%3%")
            .arg(
                percent > 0   ? "▲"
                : percent < 0 ? "▼"
                              : "=",
                percent > 0   ? "+"
                : percent < 0 ? "-"
                              : "",
                QLocale(QLocale::Portuguese, QLocale::Brazil).toString(std::fabs(percent), 'f', 1));
    EXPECT_TRUE(month.contains(expected)) << month.toStdString() << " / " << expected.toStdString();
  }
}

// Every chart has a value axis with at least two rounded ticks, and a table holding each of its
// bars' values; legends read at least 14 px.
TEST_F(PanelPage, EveryChartHasItsAxisItsValuesAndAReadableLegend) {
  const auto browser = ownersPage(412);
  // Reads all the charts in one script. A bar's value is what follows the last ": " of its title,
  // to be looked up as text among the cells of the chart's table.
  const QJsonArray charts =
      browser
          ->run("return [...document.querySelectorAll('figure.grafico')].map(f => ({"
                "  title: f.querySelector('svg > title').textContent,"
                "  ticks: [...f.querySelectorAll('.eixo text')].map(t => t.textContent),"
                "  bars: [...f.querySelectorAll('rect[data-serie]')].map(r => r.querySelector("
                "    'title').textContent.split(': ').pop()),"
                "  cells: [...f.querySelectorAll('table td')].map(td => td.textContent),"
                "  legend: [...f.querySelectorAll('.legenda li')].map(li =>"
                "    parseFloat(getComputedStyle(li).fontSize))}));")
          .toArray();
  // The last days, the payment forms, sales, NF-e and cash by month, receivables, payables.
  ASSERT_EQ(charts.size(), 7);
  for (const QJsonValue &chart : charts) {
    SCOPED_TRACE(chart[u"title"].toString().toStdString());
    const QJsonArray ticks = chart[u"ticks"].toArray();
    ASSERT_GE(ticks.size(), 2);
    for (const QJsonValue &tick : ticks)
      EXPECT_TRUE(
          QRegularExpression(QStringLiteral("^-?(R\\$ )?\\d{1,3}(\\.\\d{3})*(,\\d+)?( mil| mi)?$"))
              .match(tick.toString())
              .hasMatch())
          << tick.toString().toStdString();
    const QJsonArray cells = chart[u"cells"].toArray();
    QStringList cellTexts;
    for (const QJsonValue &cell : cells)
      cellTexts.append(cell.toString());
    // Compared as text, so the bar's title and the table must also format the value alike.
    for (const QJsonValue &bar : chart[u"bars"].toArray())
      EXPECT_TRUE(cellTexts.contains(bar.toString())) << bar.toString().toStdString();
    for (const QJsonValue &size : chart[u"legend"].toArray())
      EXPECT_GE(size.toDouble(), 14);
  }
}

// Nothing scrolls sideways, neither the page nor any box in it, at a small phone's width and at a
// desktop's; screenshots of both are kept.
TEST_F(PanelPage, NothingScrollsSidewaysAtAPhonesWidthOrADesktops) {
  for (const int width : {320, 1280}) {
    SCOPED_TRACE(width);
    const auto browser = ownersPage(width);
    // Confirms that the window really has the width asked for; with a wider one the checks below
    // would pass without testing the phone.
    EXPECT_EQ(browser->run("return window.innerWidth;").toInt(), width);
    EXPECT_LE(browser->run("return document.documentElement.scrollWidth;").toInt(), width);
    // A box with its own scroll bar does not widen the document, so the check above misses it.
    // Elements that can scroll sideways are looked for one by one, with 1 px allowed for rounding.
    const QJsonArray wide =
        browser
            ->run(
                "return [...document.querySelectorAll('body *')].filter(e => e.scrollWidth >"
                "  e.clientWidth + 1 && ['auto', 'scroll'].includes(getComputedStyle(e).overflowX))"
                "  .map(e => e.tagName + '.' + e.className);")
            .toArray();
    EXPECT_TRUE(wide.isEmpty()) << QJsonDocument(wide).toJson().toStdString();
    const QByteArray png = browser->screenshotPng();
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    keep(QStringLiteral("painel-%1px.png").arg(width), png);
  }
}

// Text against its background and bars against their card keep 4.5:1, from the computed styles;
// the series stay apart for eyes that do not tell red from green (the simulated colours differ).
TEST_F(PanelPage, ColoursKeepTheirContrast) {
  const auto browser = ownersPage(1280);
  // The contrast is (lighter + 0.05) / (darker + 0.05) over relative luminances, 21 for black on
  // white. The background is that of the nearest ancestor whose own is not fully transparent, or
  // white if there is none. Elements without text of their own, hidden ones and those inside
  // closed details are left out. The fills of bars and legend samples are then compared in pairs
  // under each simulation, and the smallest distance is returned.
  const QJsonValue found = browser->run(QStringLiteral(R"(
    const rgb = c => c.match(/[\d.]+/g).map(Number);
    const linear = v => { v /= 255; return v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); };
    const lum = c => { const [r, g, b] = rgb(c).slice(0, 3).map(linear);
                       return 0.2126 * r + 0.7152 * g + 0.0722 * b; };
    const ratio = (a, b) => { const x = lum(a), y = lum(b);
                              return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05); };
    const opaque = c => { const v = rgb(c); return v.length < 4 || v[3] > 0; };
    const background = e => { for (; e; e = e.parentElement) {
                                 const c = getComputedStyle(e).backgroundColor;
                                 if (opaque(c)) return c; }
                               return 'rgb(255, 255, 255)'; };
    const low = [];
    let texts = 0;
    for (const e of document.querySelectorAll('body *')) {
      if (['title', 'style'].includes(e.tagName) || e.closest('details:not([open])')) continue;
      if (![...e.childNodes].some(n => n.nodeType === 3 && n.textContent.trim())) continue;
      const s = getComputedStyle(e);
      if (s.display === 'none' || s.visibility === 'hidden') continue;
      ++texts;
      const r = ratio(e.tagName === 'text' ? s.fill : s.color, background(e));
      if (r < 4.5) low.push(e.tagName + ' "' + e.textContent.trim().slice(0, 30) + '" ' + r.toFixed(2));
    }
    const fills = new Set();
    for (const e of document.querySelectorAll('rect[data-serie], .amostra')) {
      const fill = e.tagName === 'rect' ? getComputedStyle(e).fill : getComputedStyle(e).backgroundColor;
      fills.add(fill);
      const r = ratio(fill, background(e.closest('section')));
      if (r < 4.5) low.push('bar ' + fill + ' ' + r.toFixed(2));
    }
    // Protanopia and deuteranopia in linear RGB (Viénot, Brettel and Mollon, 1999).
    const simulations = [[[0.11238, 0.88762, 0], [0.11238, 0.88762, 0], [0.00401, -0.00401, 1]],
                         [[0.29275, 0.70725, 0], [0.29275, 0.70725, 0], [-0.02234, 0.02234, 1]]];
    const apart = [];
    const colours = [...fills];
    for (const m of simulations)
      for (let i = 0; i < colours.length; ++i)
        for (let j = i + 1; j < colours.length; ++j) {
          const seen = c => { const l = rgb(c).slice(0, 3).map(linear);
                              return m.map(row => row[0] * l[0] + row[1] * l[1] + row[2] * l[2]); };
          const a = seen(colours[i]), b = seen(colours[j]);
          apart.push(Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
        }
    return {low, texts, colours: colours.length, apart: Math.min(...apart)};
  )"));
  // Guards against an empty pass: a page with hardly any text would have no low contrast to report
  // either.
  EXPECT_GT(found[u"texts"].toInt(), 100);
  EXPECT_TRUE(found[u"low"].toArray().isEmpty())
      << QJsonDocument(found[u"low"].toArray()).toJson().toStdString();
  EXPECT_GE(found[u"colours"].toInt(), 3);
  // A distance in linear RGB, where each channel runs from 0 to 1; identical colours would give 0.
  EXPECT_GT(found[u"apart"].toDouble(), 0.05) << "two series look alike without red and green";
}

// The stored days as a spreadsheet reads them, for the owner's session only.
TEST_F(PanelPage, TheStoredDaysAsCsvMatchTheStoredFigures) {
  const HttpResult csv =
      perform({service_->http() + "/dias.csv", {}, {"Cookie: sessao=" + *session_}, {}});
  ASSERT_EQ(csv.status, 200);
  EXPECT_TRUE(csv.header("Content-Type").startsWith("text/csv; charset=utf-8"));
  // The UTF-8 byte order mark, three bytes, which is why the text is read from the fourth on.
  ASSERT_TRUE(csv.body.startsWith("\xEF\xBB\xBF"));
  QStringList lines = QString::fromUtf8(csv.body.mid(3)).split(QStringLiteral("\r\n"));
  EXPECT_EQ(lines.takeFirst(), QStringLiteral("Dia;Vendas do dia (R$)"));
  // The file ends with a line break, so the split leaves one empty piece at the end; it is taken
  // off before the lines are counted.
  EXPECT_EQ(lines.takeLast(), QString());
  const std::map<int, QList<Post>> days = storedDays();
  ASSERT_EQ(lines.size(), qsizetype(days.size()));
  // From the oldest day to today, the order the lines must have; gaps have no line.
  auto day = days.rbegin();
  for (const QString &line : lines) {
    const QStringList fields = line.split(u';');
    ASSERT_EQ(fields.size(), 2) << line.toStdString();
    EXPECT_EQ(QDate::fromString(fields[0], QStringLiteral("dd/MM/yyyy")),
              today().addDays(-day->first));
    bool ok = false;
    const double amount = QString(fields[1]).remove(u'.').replace(u',', u'.').toDouble(&ok);
    EXPECT_TRUE(ok) << line.toStdString();
    EXPECT_EQ(amount, day->second.last().sales) << line.toStdString();
    ++day;
  }

  struct Case {
    const char *what;
    QList<QByteArray> headers;
  };
  for (const Case &c :
       {Case{"no session", {}}, Case{"a made-up session", {"Cookie: sessao=abc"}}}) {
    SCOPED_TRACE(c.what);
    const HttpResult refused = perform({service_->http() + "/dias.csv", {}, c.headers, {}});
    EXPECT_EQ(refused.status, 401);
    // The 1100 of the day before today, as the CSV would write it, must not slip out in the body
    // of a refusal.
    EXPECT_FALSE(refused.body.contains("1.100,00"));
  }
}

// A company whose owner has not yet chosen a password gets no days either.
TEST_F(PanelPage, TheCsvWaitsForTheNewPasswordLikeThePage) {
  const QByteArray email = "outra@mercearia.example";
  // Registered but not taken through the password change. The login itself works and gives a
  // session, so the refusal below is due to the pending password and not to a missing cookie.
  ASSERT_EQ(registerCompany(*service_, email, "Outra", kInitialPassword, kOtherKey).body, "1");
  const QByteArray session = logIn(service_->http(), email, kInitialPassword).cookie("sessao");
  ASSERT_FALSE(session.isEmpty());
  EXPECT_EQ(perform({service_->http() + "/dias.csv", {}, {"Cookie: sessao=" + session}, {}}).status,
            401);
}

// Printed on A4, the page takes one or two sheets.
TEST_F(PanelPage, ThePagePrintsOnAtMostTwoA4Pages) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
    PONTELO_MISSING_SERVICE("no pdfinfo (scripts/install-deps.sh installs poppler-utils)");
  const auto browser = ownersPage(1280);
  const QByteArray pdf = browser->printA4Pdf();
  ASSERT_TRUE(pdf.startsWith("%PDF"));
  // Written to disk first because pdfinfo reads the file and not the bytes in memory.
  keep(QStringLiteral("painel-impresso.pdf"), pdf);
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {kArtefacts + "/painel-impresso.pdf"});
  ASSERT_TRUE(info.waitForFinished(30000));
  // Finds the count in a line such as "Pages:   2".
  const QRegularExpressionMatch pages =
      QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info.readAllStandardOutput());
  ASSERT_TRUE(pages.hasMatch());
  EXPECT_GE(pages.captured(1).toInt(), 1);
  EXPECT_LE(pages.captured(1).toInt(), 2);
}

// axe-core finds nothing on the login page, the new-password page or the company's page; the
// landmarks, headings and keyboard-reachable scroll boxes are among what it checks.
TEST_F(PanelPage, TheAccessibilityEngineFindsNoViolation) {
  QFile axe(kAxe);
  if (!axe.open(QIODevice::ReadOnly))
    PONTELO_MISSING_SERVICE("no axe-core (scripts/install-deps.sh installs it with npm)");
  const QString engine = QString::fromUtf8(axe.readAll());
  // The engine's source and the call go in one script, as the page does not load axe itself. The
  // promise resolves to one text per violation, with its rule, its impact and the elements
  // concerned, so a failure tells where to look.
  const QString check =
      engine +
      QStringLiteral("\nreturn axe.run(document).then(r => r.violations.map(v => v.id + ' (' +"
                     " v.impact + '): ' + v.nodes.map(n => n.target.join(' ')).join(', ')));");

  // This company keeps its initial password, so its session stays at the new-password step, which
  // is the page wanted here. It has a key of its own, different from the other companies'.
  const QByteArray email = "terceira@mercearia.example";
  ASSERT_EQ(registerCompany(*service_, email, "Terceira", kInitialPassword,
                            "b0b1c2d3e4f5061728394a5b6c7d8e9fa0b1c2d3e4f5061728394a5b6c7d8e9f")
                .body,
            "1");
  const QByteArray newcomer = logIn(service_->http(), email, kInitialPassword).cookie("sessao");
  struct Case {
    const char *page;
    QByteArray session;
    const char *marker;
  };
  for (const Case &c : {Case{"login", {}, "#senha"}, Case{"new password", newcomer, "#confirmacao"},
                        Case{"company", *session_, "svg.grafico"}}) {
    SCOPED_TRACE(c.page);
    // A new browser for each page, so that no session cookie of one case reaches the next.
    WebDriver browser(1280, 900);
    ASSERT_TRUE(browser.failure().isEmpty()) << browser.failure().toStdString();
    browser.open(service_->http() + "/");
    if (!c.session.isEmpty()) {
      browser.addCookie(QStringLiteral("sessao"), QString::fromLatin1(c.session));
      browser.open(service_->http() + "/");
    }
    // The marker is an element of the page meant, so the engine is not run on another page or
    // before this one is there.
    ASSERT_TRUE(browser.waitFor(QString::fromLatin1(c.marker)));
    const QJsonValue violations = browser.run(check);
    // An empty list means no violations, while a script that failed gives no list; without this
    // check the two would look the same.
    ASSERT_TRUE(violations.isArray()) << "axe did not run";
    EXPECT_TRUE(violations.toArray().isEmpty())
        << QJsonDocument(violations.toArray()).toJson().toStdString();
  }
}

// Every chart's ticks and labels read at least 12 px and no two of them overlap, at a phone's
// widths, a tablet's and a desktop's: where labels do not fit, fewer show, the last always; each
// chart keeps at least two. The boxes are those Chromium draws.
TEST_F(PanelPage, ChartTextsReadAtLeast12PxAndNeverOverlap) {
  // Widths close to each other are tried because which labels fit, and so which are hidden,
  // changes with the width.
  for (const int width : {320, 360, 390, 412, 600, 768, 1024, 1280, 1366, 1440}) {
    SCOPED_TRACE(width);
    const auto browser = ownersPage(width);
    // Gathers the faults as texts instead of stopping at the first. Only texts that are displayed
    // and have a width are measured. Labels may be hidden, but two must stay, or the only one
    // where a chart has one, and the last must be among them. Boxes count as overlapping when they
    // share more than half a pixel both ways: a label ending at 100.3 px beside one starting at
    // 100 passes, one ending at 101 does not.
    const QJsonArray faults = browser
                                  ->run(QStringLiteral(R"(
      const faults = [];
      for (const f of document.querySelectorAll('figure.grafico')) {
        const name = f.querySelector('svg > title').textContent;
        const shown = [...f.querySelectorAll('svg text')].filter(t =>
          getComputedStyle(t).display !== 'none' && t.getBoundingClientRect().width > 0);
        const labels = [...f.querySelectorAll('.rotulos text')];
        if (shown.filter(t => t.closest('.rotulos')).length < Math.min(2, labels.length))
          faults.push(name + ': fewer than two labels');
        if (labels.length && !shown.includes(labels[labels.length - 1]))
          faults.push(name + ': the last label is hidden');
        const boxes = shown.map(t => ({text: t.textContent, r: t.getBoundingClientRect(),
                                       size: parseFloat(getComputedStyle(t).fontSize)}));
        for (const b of boxes) {
          if (b.size < 12) faults.push(name + ': "' + b.text + '" at ' + b.size + ' px');
          if (b.r.left < 0 || b.r.right > window.innerWidth)
            faults.push(name + ': "' + b.text + '" runs off the screen');
        }
        for (let i = 0; i < boxes.length; ++i)
          for (let j = i + 1; j < boxes.length; ++j) {
            const a = boxes[i].r, b = boxes[j].r;
            if (a.left < b.right - 0.5 && b.left < a.right - 0.5 &&
                a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5)
              faults.push(name + ': "' + boxes[i].text + '" overlaps "' + boxes[j].text + '"');
          }
      }
      return faults;
    )"))
                                  .toArray();
    EXPECT_TRUE(faults.isEmpty()) << QJsonDocument(faults).toJson().toStdString();
  }
}

} // namespace
} // namespace pontelo::test
