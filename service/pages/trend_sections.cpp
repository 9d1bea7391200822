#include "trend_sections.h"

#include "bar_chart.h"
#include "money_text.h"
#include "page_parts.h"

#include <QLocale>

namespace pontelo::service {
namespace {

QString dateText(const QDate &day) {
  return day.toString(QStringLiteral("dd/MM/yyyy"));
}

QString hourText(const QDateTime &at) {
  return at.toString(QStringLiteral("HH:mm"));
}

// What a comparison is set against: "ontem", and "de ontem" when nothing of it was stored.
struct Base {
  QString name;
  QString ofIt;
};

// The change as an arrow and a per cent, then what it is set against; the arrow's colour repeats
// its direction, never carries it alone.
QString changeText(const SalesComparison &comparison, const Base &base) {
  const std::optional<SalesChange> change = salesChange(comparison);
  if (!change)
    return QStringLiteral("<span class=\"base\">Sem vendas guardadas %1.</span>")
        .arg(html(comparison.current ? base.ofIt : QStringLiteral("deste período")));
  const char *arrow = change->trend == Trend::Up ? "▲" : change->trend == Trend::Down ? "▼" : "=";
  const char *kind = change->trend == Trend::Up     ? "alta"
                     : change->trend == Trend::Down ? "queda"
                                                    : "igual";
  const QString percent =
      change->percent ? percentText(*change->percent) : QStringLiteral("sem base");
  return QStringLiteral(
             "<b class=\"variacao %1\" data-seta=\"%2\"><span aria-hidden=\"true\">%2"
             "</span> %3</b> <span class=\"base\">%4: <span class=\"valor\">%5</span></span>")
      .arg(QLatin1String(kind), QString::fromUtf8(arrow), html(percent), html(base.name),
           moneyText(*comparison.base));
}

QString comparisonBlock(const char *name, const QString &label, const SalesComparison &comparison,
                        const Base &base) {
  return QStringLiteral("<div class=\"comparacao\" data-comparacao=\"%1\"><span>%2</span> %3"
                        "</div>")
      .arg(QLatin1String(name), html(label), changeText(comparison, base));
}

} // namespace

QString todaySection(const QJsonObject &document, const SalesHistory &history) {
  const QJsonValue daily = document[u"lucrosPresumidos"][u"relatorioVendas"][u"diario"];
  const QDateTime &at = history.lastPost;
  const std::optional<double> today = salesOn(history.days, at.date());
  const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
  // "sábado" and "domingo" are masculine.
  const QString lastWeek =
      brazil.dayName(at.date().dayOfWeek()) +
      (at.date().dayOfWeek() >= 6 ? QStringLiteral(" passado") : QStringLiteral(" passada"));
  const QString content =
      QStringLiteral("<div class=\"cartoes\">") +
      figure(QStringLiteral("Vendas hoje"), moneyText(amount(daily[u"vendasDia"]))) +
      figure(QStringLiteral("Lucro hoje"), moneyText(amount(daily[u"lucroDia"]))) +
      QStringLiteral("</div>\n") +
      comparisonBlock("semana", QStringLiteral("Contra %1 até %2").arg(lastWeek, hourText(at)),
                      {today, history.weekBefore},
                      {lastWeek, QStringLiteral("de %1 até essa hora").arg(lastWeek)}) +
      comparisonBlock("ontem", QStringLiteral("Contra ontem até %1").arg(hourText(at)),
                      {today, history.dayBefore},
                      {QStringLiteral("ontem"), QStringLiteral("de ontem até essa hora")});
  return section(
      QStringLiteral("Hoje"),
      QStringLiteral("%1, até %2 (hora do último envio).").arg(dateText(at.date()), hourText(at)),
      content);
}

QString lastDaysSection(const SalesHistory &history) {
  const QDate last = history.lastPost.date();
  BarChart chart{QStringLiteral("Vendas por dia, últimos %1 dias").arg(kTrendDays),
                 {},
                 {{QStringLiteral("Vendas do dia"), lastDays(history.days, last, kTrendDays)}},
                 5};
  for (int back = kTrendDays - 1; back >= 0; --back)
    chart.labels.append(last.addDays(-back).toString(QStringLiteral("dd/MM")));
  return section(
      QStringLiteral("Vendas dos últimos %1 dias").arg(kTrendDays),
      QStringLiteral("De %1 a %2, pelo último envio de cada dia; dia sem envio fica em branco.")
          .arg(dateText(last.addDays(1 - kTrendDays)), dateText(last)),
      barChartHtml(chart) +
          QStringLiteral("<p><a href=\"/dias.csv\" download>Baixar as vendas dos dias guardados "
                         "(CSV)</a></p>"));
}

QString monthSection(const QJsonObject &document, const SalesHistory &history) {
  const QJsonValue cash = document[u"caixa"];
  const QJsonValue done = document[u"lucrosPresumidos"][u"relatorioVendas"][u"concluidas"];
  const QDate today = history.lastPost.date();
  const QString content =
      QStringLiteral("<div class=\"cartoes\">") +
      figure(QStringLiteral("Vendas no mês"), moneyText(amount(done[u"valorVendas"]))) +
      figure(QStringLiteral("Saldo do caixa"), moneyText(amount(cash[u"saldoAtual"]))) +
      figure(QStringLiteral("Entradas"), moneyText(amount(cash[u"EntradaAtual"]))) +
      figure(QStringLiteral("Saídas"), moneyText(amount(cash[u"SaidaAtual"]))) +
      QStringLiteral("</div>\n") +
      comparisonBlock("mes",
                      QStringLiteral("Vendas dos dias guardados até dia %1 contra os mesmos "
                                     "dias do mês passado")
                          .arg(today.day()),
                      monthToDate(history.days, today),
                      {QStringLiteral("mês passado"), QStringLiteral("do mês passado")});
  return section(QStringLiteral("Este mês"), QStringLiteral("De 1º a %1.").arg(dateText(today)),
                 content);
}

} // namespace pontelo::service
