/*
 * Walks a company owner's first visit in a real browser against a running service. The company is
 * registered and a fixture document posted over HTTP first, so the page has figures to show; the
 * login and the password change then go through the page's own forms. Scripts run in the browser
 * read back the rendered text, the page's width and the bars' heights, and a screenshot goes to
 * the artefacts folder.
 */
#include "panel_owner.h"
#include "support/missing_service.h"
#include "web_driver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

const QString kFixture =
    QStringLiteral(PONTELO_SOURCE_DIR "/tests/document/fixtures/small_both.txt");
const QString kArtefacts = QStringLiteral(PONTELO_BUILD_DIR "/artefacts");

QByteArray fixture() {
  QFile file(kFixture);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << kFixture.toStdString();
  return file.readAll();
}

// The owner's first visit in a real browser at a phone's width: the login, the new password, then
// the company's page with the figures of a known document.
TEST(PanelBrowser, TheOwnerLogsInAndReadsTheFiguresAtAPhonesWidth) {
  if (QStandardPaths::findExecutable(QStringLiteral("chromedriver")).isEmpty())
    PONTELO_MISSING_SERVICE("no chromedriver (scripts/install-deps.sh installs it)");
  const ServiceInstance service(false);
  ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
  const QByteArray email = "dono@padaria.example";
  ASSERT_EQ(registerCompany(service, email, "Padaria Pão Quente", kInitialPassword).body, "1");
  ASSERT_EQ(postDocument(service, email, fixture()).body, "1");

  WebDriver browser(412, 900);
  ASSERT_TRUE(browser.failure().isEmpty()) << browser.failure().toStdString();
  browser.open(service.http() + "/");
  ASSERT_TRUE(browser.waitFor("#senha"));
  browser.type("#email", email);
  browser.type("#senha", kInitialPassword);
  browser.click("button[type=submit]");
  // A click starts a page load, so the next form is typed into only once one of its fields is
  // found.
  ASSERT_TRUE(browser.waitFor("#atual")) << "no new-password form";
  browser.type("#atual", kInitialPassword);
  browser.type("#nova", kOwnerPassword);
  browser.type("#confirmacao", kOwnerPassword);
  browser.click("form[action='/senha'] button");
  ASSERT_TRUE(browser.waitFor("svg.grafico")) << "no company page";

  const QString text = browser.run("return document.body.innerText;").toString();
  for (const char *figure :
       {"Padaria Pão Quente", "R$ 1.234,50", "R$ 1.200,00", "R$ 7,50", "ARROZ", "ANA", "R$ 200,00"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(figure))) << figure;
  // Confirms that the window really got 412 pixels; the scroll width below proves nothing at
  // another size.
  EXPECT_EQ(browser.run("return window.innerWidth;").toInt(), 412);
  EXPECT_LE(browser.run("return document.documentElement.scrollWidth;").toInt(), 412)
      << "wider than the phone";
  // Only titles directly under an svg are counted, so a title inside a bar cannot stand in for the
  // chart's own.
  EXPECT_EQ(browser.run("return document.querySelectorAll('svg > title').length;").toInt(),
            browser.run("return document.querySelectorAll('svg').length;").toInt())
      << "a chart without a title";

  // Completed sales per month: 70, 210 and 15 in the first three months, nothing after.
  const QJsonArray bars =
      browser
          .run("return [...document.querySelectorAll('rect[data-serie=\"Concluídas\"]')]"
               ".map(r => [Number(r.dataset.valor), r.getBoundingClientRect().height]);")
          .toArray();
  ASSERT_EQ(bars.size(), 12);
  // February's bar sets the scale: if it is 105 px high, a real is 0.5 px and January's 70 must
  // stand 35 px high, give or take half a pixel.
  const double perReal = bars[1][1].toDouble() / 210;
  // With a scale of zero, a chart of flat bars would meet the height checks below.
  EXPECT_GT(perReal, 0);
  const double expected[] = {70, 210, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int month = 0; month < 12; ++month) {
    SCOPED_TRACE(month);
    EXPECT_EQ(bars[month][0].toDouble(), expected[month]);
    EXPECT_NEAR(bars[month][1].toDouble(), expected[month] * perReal, 0.5);
  }

  // Opening a QFile for writing does not create its folder.
  QDir().mkpath(kArtefacts);
  QFile shot(kArtefacts + "/painel-celular.png");
  ASSERT_TRUE(shot.open(QIODevice::WriteOnly));
  const QByteArray png = browser.screenshotPng();
  EXPECT_TRUE(png.startsWith("\x89PNG"));
  shot.write(png);
}

} // namespace
} // namespace pontelo::test
