// Fills a demo company's earlier days straight into the service's store file, as the till's posts
// of those days would have left it, so the demo's page has trends to show. Only the demo runs it;
// it is never installed, and the service itself has no way to write an earlier day.
//   dashboard-demo-days --data PASTA --email EMAIL --chave CHAVE [--dias N] [--fuso ZONA]
#include "common/clock.h"
#include "common/error.h"
#include "company_store.h"
#include "installation_key.h"
#include "store_database.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <cmath>
#include <iostream>

namespace pontelo::service {
namespace {

constexpr int kOpening = 8;
constexpr int kClosing = 20;

// A document with every section the service asks for and only today's figures filled.
QByteArray documentWith(double sales) {
  QJsonObject root;
  for (const char *section : {"notasFiscais", "vendas", "f_pagamentos", "caixa", "cadastros",
                              "contasReceber", "contasPagar"})
    root[QLatin1String(section)] = QJsonObject();
  root[u"caixasAbertos"] = QJsonArray();
  root[u"topProdutos"] = QJsonArray();
  root[u"lucrosPresumidos"] = QJsonObject{
      {"relatorioVendas",
       QJsonObject{{"diario", QJsonObject{{"vendasDia", sales}, {"lucroDia", sales * 0.3}}}}}};
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// A day's takings: busier towards the weekend, a little different every day, in whole cents.
double dayTotal(const QDate &day) {
  const double weekday = 1 + 0.12 * day.dayOfWeek();
  const double wobble = 1 + 0.15 * std::sin(day.toJulianDay() * 1.7);
  return std::round(1500 * weekday * wobble * 100) / 100;
}

// Hourly posts from opening to closing, the sales growing through the day; Sundays the shop is
// closed and the day stays a gap. Days that already hold a document are left as they are.
int seed(CompanyStore &store, FixedClock &clock, const QString &email, const PresentedKey &key,
         const QDate &today, int days) {
  QList<QDate> stored;
  for (const DaySales &day : store.dailySales(email))
    stored.append(day.day);
  const QTimeZone zone = clock.now().timeZone();
  int seeded = 0;
  for (int back = days; back >= 1; --back) {
    const QDate day = today.addDays(-back);
    if (day.dayOfWeek() == Qt::Sunday || stored.contains(day))
      continue;
    for (int hour = kOpening; hour <= kClosing; ++hour) {
      const double share = double(hour - kOpening + 1) / (kClosing - kOpening + 1);
      const double sales = std::round(dayTotal(day) * share * 100) / 100;
      clock.set(QDateTime(day, QTime(hour, 0), zone));
      if (store.saveDocument(email, documentWith(sales), {sales, sales * 0.3}, key) !=
          DocumentOutcome::Stored)
        throw Error(QStringLiteral("A empresa %1 não aceitou o documento: cadastrada, com esta "
                                   "chave?")
                        .arg(email));
    }
    ++seeded;
  }
  return seeded;
}

int run(const QStringList &arguments) {
  QCommandLineParser parser;
  parser.addOptions({{QStringLiteral("data"), QString(), QStringLiteral("pasta")},
                     {QStringLiteral("email"), QString(), QStringLiteral("email")},
                     {QStringLiteral("chave"), QString(), QStringLiteral("chave")},
                     {QStringLiteral("dias"), QString(), QStringLiteral("n"), QStringLiteral("35")},
                     {QStringLiteral("fuso"), QString(), QStringLiteral("zona"),
                      QStringLiteral("America/Sao_Paulo")}});
  bool daysOk = false;
  const int days =
      parser.parse(arguments) ? parser.value(QStringLiteral("dias")).toInt(&daysOk) : 0;
  const QByteArray zoneId = parser.value(QStringLiteral("fuso")).toUtf8();
  if (!daysOk || days < 1 || days > CompanyStore::kHistoryDays ||
      parser.value(QStringLiteral("data")).isEmpty() ||
      parser.value(QStringLiteral("email")).isEmpty() ||
      !QTimeZone::isTimeZoneIdAvailable(zoneId)) {
    std::cerr << "uso: dashboard-demo-days --data PASTA --email EMAIL --chave CHAVE [--dias N] "
                 "[--fuso ZONA]"
              << std::endl;
    return 2;
  }
  const QTimeZone zone(zoneId);
  const QDate today = QDateTime::currentDateTime().toTimeZone(zone).date();
  FixedClock clock(QDateTime(today, QTime(0, 0), zone));
  const StoreDatabase database(StoreLocation::sqlite(parser.value(QStringLiteral("data"))));
  const std::unique_ptr<CompanyStore> store = openCompanyStore(database, clock);
  const QString email = parser.value(QStringLiteral("email")).trimmed().toLower();
  const int seeded = seed(
      *store, clock, email,
      PresentedKey::fromHeader("Bearer " + parser.value(QStringLiteral("chave")).toStdString()),
      today, days);
  std::cout << "Dias anteriores gravados para " << email.toStdString() << ": " << seeded
            << std::endl;
  return 0;
}

} // namespace
} // namespace pontelo::service

int main(int argc, char **argv) {
  // Qt's SQL drivers are plugins; the application object tells Qt where to find them.
  const QCoreApplication application(argc, argv);
  try {
    return pontelo::service::run(application.arguments());
  } catch (const pontelo::Error &e) {
    std::cerr << e.message().toStdString() << std::endl;
    return 1;
  }
}
