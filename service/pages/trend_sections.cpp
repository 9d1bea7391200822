/*
 * Draws three cards of the company page as HTML: today, the last days and the month so far. Their
 * "today" is the date of the last post, not the clock's. The large figures are read from the
 * newest document, while the comparisons come from the sales history: a SalesComparison goes to
 * changeText, which chooses wording and markup, and comparisonBlock wraps the result under a name.
 * Texts are escaped where they enter the markup, so what sideText or changeText returns must not
 * be escaped again.
 */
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

// One side of a comparison as the owner reads it: what comes before its amount, what follows it,
// and the sentence that says nothing of it was stored.
struct Side {
  // Brings its own trailing space, since sideText adds none; empty when the amount opens the
  // phrase.
  QString label;
  // Brings its own leading space, or is empty.
  QString detail;
  // A whole sentence with its full stop, because changeText puts none after it.
  QString missing;
};

QString sideText(const Side &side, double amount) {
  // The amount needs no escaping: moneyText gives only a sign, "R$", digits and separators, or the
  // dash.
  return html(side.label) +
         QStringLiteral("<span class=\"valor\">%1</span>").arg(moneyText(amount)) +
         html(side.detail);
}

QString daysText(int days, const char *oneDay, const char *manyDays) {
  // Zero takes the plural form, which must hold "%1" for the number.
  return days == 1 ? QString::fromUtf8(oneDay) : QString::fromUtf8(manyDays).arg(days);
}

// The change as an arrow and a per cent, then both sides with their amounts and the days they
// cover; sides of unequal days say so. The arrow's colour repeats its direction, never carries it
// alone.
QString changeText(const SalesComparison &comparison, const Side &current, const Side &base) {
  const std::optional<SalesChange> change = salesChange(comparison);
  // The current side is tested first, so when both are missing only its sentence appears. Past
  // this test an empty change can only mean that the base is missing, which makes it valid to read
  // the current amount below.
  if (!comparison.current)
    return QStringLiteral("<span class=\"base\">%1</span>").arg(html(current.missing));
  if (!change)
    return QStringLiteral("<span class=\"base\">%1. %2</span>")
        .arg(sideText(current, *comparison.current), html(base.missing));
  const char *arrow = change->trend == Trend::Up ? "▲" : change->trend == Trend::Down ? "▼" : "=";
  const char *kind = change->trend == Trend::Up     ? "alta"
                     : change->trend == Trend::Down ? "queda"
                                                    : "igual";
  // Arrow and per cent are decided apart. From R$ 0,00 to R$ 50,00 the arrow points up beside "sem
  // base"; from R$ 100.000,00 to R$ 100.000,01 it points up beside "0,0%".
  const QString percent =
      change->percent ? percentText(*change->percent) : QStringLiteral("sem base");
  // "%2" stands twice and arg() fills both with the arrow: once as an attribute, once as text that
  // screen readers skip. The two sides go in without html() because sideText has already escaped
  // them.
  QString text =
      QStringLiteral("<b class=\"variacao %1\" data-seta=\"%2\"><span aria-hidden=\"true\">%2"
                     "</span> %3</b> <span class=\"base\">%4 contra %5.</span>")
          .arg(QLatin1String(kind), QString::fromUtf8(arrow), html(percent),
               sideText(current, *comparison.current), sideText(base, *comparison.base));
  // The counts are days found in store, not the length of the period: 18 stored days against 6
  // bring the warning even when both periods run from the 1st to the 18th. The same-hour
  // comparisons pass 1 for each side present, so they do not reach it.
  if (comparison.currentDays != comparison.baseDays)
    text += QStringLiteral(" <span class=\"dias-diferentes\">Atenção: %1 contra %2; a variação "
                           "compara totais de números de dias diferentes.</span>")
                .arg(daysText(comparison.currentDays, "1 dia", "%1 dias"),
                     daysText(comparison.baseDays, "1 dia", "%1 dias"));
  return text;
}

// The name and the comparison are inserted unescaped: the first must be a plain word fit for an
// attribute, the second finished markup.
QString comparisonBlock(const char *name, const QString &label, const QString &comparison) {
  return QStringLiteral("<div class=\"comparacao\" data-comparacao=\"%1\"><span>%2</span> %3"
                        "</div>")
      .arg(QLatin1String(name), html(label), comparison);
}

// Today by the hour of the last post against an earlier day by the same hour.
QString sameHourText(const QDateTime &at, const std::optional<double> &today,
                     const std::optional<double> &earlier, int daysBack, const QString &name) {
  // `daysBack` only dates the sentence. The caller has already picked the earlier amount, so the
  // two must agree: 7 with weekBefore, 1 with dayBefore.
  const QDate day = at.date().addDays(-daysBack);
  return changeText(
      {today, earlier, today ? 1 : 0, earlier ? 1 : 0},
      {QStringLiteral("hoje até %1: ").arg(hourText(at)), QString(),
       QStringLiteral("Sem vendas guardadas deste período.")},
      {name + QStringLiteral(": "),
       QStringLiteral(" (%1 até %2)").arg(day.toString(QStringLiteral("dd/MM")), hourText(at)),
       QStringLiteral("Sem vendas guardadas de %1 até essa hora.").arg(name)});
}

// "18 dias guardados deste mês: R$ 34.003,25 contra R$ 10.414,15 em 6 dias de novembro".
QString monthText(const QList<DaySales> &days, const QDate &today) {
  const SalesComparison comparison = monthToDate(days, today);
  // The same function sets the base period inside monthToDate, so the month and last day named in
  // the text belong to the days that were summed.
  const DayRange before = sameDaysLastMonth(today);
  const QString monthName =
      QLocale(QLocale::Portuguese, QLocale::Brazil).standaloneMonthName(before.first.month());
  // For 31 March in a common year, a base without stored days reads "de 1º a 28 de fevereiro". The
  // day is filled in before the month name because each arg() takes the lowest number still open.
  return changeText(comparison,
                    {daysText(comparison.currentDays,
                              "1 dia guardado deste mês: ", "%1 dias guardados deste mês: "),
                     QString(), QStringLiteral("Sem vendas guardadas deste período.")},
                    {QString(),
                     daysText(comparison.baseDays, " em 1 dia de ", " em %1 dias de ") + monthName,
                     QStringLiteral("Sem vendas guardadas do mês passado de 1º a %1 de %2.")
                         .arg(before.last.day())
                         .arg(monthName)});
}

} // namespace

QString todaySection(const QJsonObject &document, const SalesHistory &history) {
  // A missing level does not fail: indexing a value that is no object gives an undefined one,
  // which amount() reads as 0, so the card shows "R$ 0,00".
  const QJsonValue daily = document[u"lucrosPresumidos"][u"relatorioVendas"][u"diario"];
  const QDateTime &at = history.lastPost;
  const std::optional<double> today = salesOn(history.days, at.date());
  // dayOfWeek() runs from Monday as 1 to Sunday as 7, so 6 and above is the weekend. Seven days
  // back falls on the same weekday, so the name of today's also names the earlier day.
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
      comparisonBlock("semana", QStringLiteral("Contra a semana passada:"),
                      sameHourText(at, today, history.weekBefore, 7, lastWeek)) +
      comparisonBlock("ontem", QStringLiteral("Contra ontem:"),
                      sameHourText(at, today, history.dayBefore, 1, QStringLiteral("ontem")));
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
  // Must run over the same days in the same order as lastDays(), oldest first, or the bars would
  // stand under the wrong dates.
  for (int back = kTrendDays - 1; back >= 0; --back)
    chart.labels.append(last.addDays(-back).toString(QStringLiteral("dd/MM")));
  // The first day is kTrendDays - 1 days back because the last one counts too: 31 days ending on
  // 31/01 begin on 01/01.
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
  // The month's sales figure is the document's own, while the comparison below sums the stored
  // days, so the two need not be equal.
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
                      QStringLiteral("Contra os dias de 1º a %1 do mês passado:")
                          .arg(sameDaysLastMonth(today).last.day()),
                      monthText(history.days, today));
  return section(QStringLiteral("Este mês"), QStringLiteral("De 1º a %1.").arg(dateText(today)),
                 content);
}

} // namespace pontelo::service
