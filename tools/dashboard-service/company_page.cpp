/*
 * Builds the HTML page of one company by joining strings. companyPage puts together what depends
 * on the company's state and the time: heading, last arrival and installation notice.
 * documentFigures parses a document's JSON and hands it to figures, where a function for each
 * section picks its own keys, amount() turns them into numbers and the chart and text helpers
 * format them. Missing keys read as 0 or as empty lists, so an incomplete document still gives a
 * full set of sections. Text from the document passes through html() before it enters the markup.
 */
#include "company_page.h"

#include "bar_chart.h"
#include "money_text.h"
#include "page_frame.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace pontelo::service {
namespace {

// Lookup keys in calendar order, paired by position with kMonthLabels. They have to match the
// document letter for letter, since a key that is not found reads as 0 without any error.
const char *const kMonthKeys[] = {"janeiro",  "feveiro", "marco",    "abril",
                                  "maio",     "junho",   "julho",    "agosto",
                                  "setembro", "outubro", "novembro", "dezembro"};
const QStringList kMonthLabels{"jan", "fev", "mar", "abr", "mai", "jun",
                               "jul", "ago", "set", "out", "nov", "dez"};

QString html(const QString &text) {
  return text.toHtmlEscaped();
}

// Numbers arrive bare or, in a few sections, quoted.
double amount(const QJsonValue &value) {
  // Quoted numbers need a decimal point: "12.50" gives 12.5, but "12,50" does not parse and gives
  // 0. Missing and null values give 0 as well.
  return value.isString() ? value.toString().toDouble() : value.toDouble();
}

// Returns twelve values whatever the object holds, so the series lines up with kMonthLabels; a
// month without a key becomes 0, and so does each month when the object itself is missing.
QList<double> months(const QJsonValue &object) {
  QList<double> values;
  for (const char *key : kMonthKeys)
    values.append(amount(object[QLatin1String(key)]));
  return values;
}

QString when(const QDateTime &at) {
  return at.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// A clock moved back between two posts must not make a negative interval.
QString duration(qint64 signedSeconds) {
  const qint64 seconds = std::max<qint64>(signedSeconds, 0);
  if (seconds < 90)
    return QStringLiteral("%1 s").arg(seconds);
  // Minutes and hours are rounded to the nearest, days are cut down. 89 s stays "89 s", 90 s
  // becomes (90 + 30) / 60 = "2 min", 5400 s becomes "2 h", and 71 hours become "2 dias". The
  // limits of 90 s, 90 min and 48 h keep a result of 1 from appearing in the larger units.
  if (seconds < 90 * 60)
    return QStringLiteral("%1 min").arg((seconds + 30) / 60);
  if (seconds < 48 * 3600)
    return QStringLiteral("%1 h").arg((seconds + 1800) / 3600);
  return QStringLiteral("%1 dias").arg(seconds / 86400);
}

QString card(const QString &label, const QString &value) {
  // Escapes both parts itself, so callers pass plain text; markup given here would show up as
  // text.
  return QStringLiteral("<div class=\"cartao\">%1<b>%2</b></div>").arg(html(label), html(value));
}

// Only the title is escaped. The content goes in as ready markup, so whoever builds it must escape
// the texts it contains.
QString section(const QString &title, const QString &content) {
  return QStringLiteral("<section>\n<h2>%1</h2>\n%2\n</section>\n").arg(html(title), content);
}

// Each series has to hold twelve values in calendar order, which is what months() returns.
QString monthlyChart(const QString &title, const QList<ChartSeries> &series) {
  return barChartSvg({title, kMonthLabels, series});
}

QString arrivalSection(const CompanyView &view) {
  const ArrivalCheck &check = view.arrivals;
  // An invalid time means that no document has arrived yet. This case must return first, since the
  // texts below compute an age from check.last.
  if (!check.last.isValid())
    return section(QStringLiteral("Último documento"),
                   QStringLiteral("<p class=\"aviso\" role=\"alert\">Nenhum documento recebido "
                                  "ainda.</p>"));
  QString text = QStringLiteral("<p>Recebido em <b id=\"ultimo\">%1</b>, há %2.")
                     .arg(when(check.last), duration(check.last.secsTo(view.now)));
  // A single arrival leaves no gap to measure, so usualSeconds is empty and the sentence about the
  // usual rhythm is left out.
  if (check.usualSeconds)
    text += QStringLiteral(" Costuma chegar a cada %1.").arg(duration(*check.usualSeconds));
  text += QStringLiteral("</p>");
  // The verdict comes from checkArrivals and is not recomputed here. The age is measured against
  // view.now, the same moment used in the paragraph above, so both texts show the same duration.
  if (check.late)
    text += QStringLiteral("<p class=\"aviso\" role=\"alert\" id=\"atraso\">Atrasado: o programa "
                           "da loja não envia dados há %1. Verifique se ele está ligado.</p>")
                .arg(duration(check.last.secsTo(view.now)));
  return section(QStringLiteral("Último documento"), text);
}

// Who may write this company's figures, and the owner's way to let a reinstalled program in.
QString installationSection(const CompanyView &view) {
  QString text;
  // Independent of the window below: a company without a bound key gets this warning and also
  // either the open window's notice or the form.
  if (!view.keyBound)
    text += QStringLiteral(
        "<p class=\"aviso\" role=\"alert\" id=\"desprotegido\">Os números desta empresa não "
        "estão protegidos: o programa da loja não enviou uma chave de instalação, então qualquer "
        "um que saiba o e-mail pode enviar dados por ela. Atualize o programa da loja e clique "
        "nele em \"Enviar dados da Empresa\"; a partir daí só essa instalação envia dados. Se a "
        "senha do painel já foi trocada, permita antes a nova instalação aqui.</p>\n");
  // An invalid time stands for no window, hence the check before the comparison. The window ends
  // exactly at newInstallationUntil; from that moment on the form is offered again. The 15 minutes
  // in the form's text are fixed wording, while the real end is whatever time was stored, so the
  // two must be kept in step.
  if (view.newInstallationUntil.isValid() && view.now < view.newInstallationUntil)
    text += QStringLiteral("<p id=\"janela\">Nova instalação permitida até %1: clique agora em "
                           "\"Enviar dados da Empresa\" no programa da loja.</p>\n")
                .arg(view.newInstallationUntil.toString(QStringLiteral("HH:mm")));
  else
    text += QStringLiteral(
        "<p>Reinstalou o programa da loja? Permita a nova instalação; o próximo cadastro enviado "
        "por ela nos próximos 15 minutos passa a ser o único que envia dados.</p>\n"
        "<form method=\"post\" action=\"/nova-instalacao\"><button type=\"submit\">Permitir "
        "nova instalação</button></form>\n");
  return section(QStringLiteral("Instalação do programa"), text);
}

QString todaySection(const QJsonObject &doc, const QList<DaySales> &days) {
  // Indexing a missing key gives an undefined value that can be indexed again, so a document
  // without this branch shows zeros in the cards instead of failing.
  const QJsonValue report = doc[u"lucrosPresumidos"][u"relatorioVendas"];
  QString cards =
      QStringLiteral("<div class=\"cartoes\">") +
      card(QStringLiteral("Vendas hoje"), moneyText(amount(report[u"diario"][u"vendasDia"]))) +
      card(QStringLiteral("Lucro hoje"), moneyText(amount(report[u"diario"][u"lucroDia"]))) +
      card(QStringLiteral("Vendas no mês"),
           moneyText(amount(report[u"concluidas"][u"valorVendas"]))) +
      QStringLiteral("</div>");
  // The cards come from the document, the bars from the stored daily sales. The chart needs at
  // least two days, and the bars keep the order of the list, which the caller must supply oldest
  // first.
  if (days.size() > 1) {
    ChartSeries sales{QStringLiteral("Vendas do dia"), {}};
    QStringList labels;
    for (const DaySales &day : days) {
      labels.append(day.day.toString(QStringLiteral("dd/MM")));
      sales.values.append(day.amount);
    }
    cards += barChartSvg({QStringLiteral("Vendas por dia, últimos dias"), labels, {sales}});
  }
  return section(QStringLiteral("Hoje"), cards);
}

QString cashSection(const QJsonValue &cash) {
  // The cards read single numbers, while the chart reads the nested object "saldo" with one entry
  // per month.
  return section(QStringLiteral("Caixa"),
                 QStringLiteral("<div class=\"cartoes\">") +
                     card(QStringLiteral("Saldo do mês"), moneyText(amount(cash[u"saldoAtual"]))) +
                     card(QStringLiteral("Entradas"), moneyText(amount(cash[u"EntradaAtual"]))) +
                     card(QStringLiteral("Saídas"), moneyText(amount(cash[u"SaidaAtual"]))) +
                     QStringLiteral("</div>") +
                     monthlyChart(QStringLiteral("Saldo do caixa por mês"),
                                  {{QStringLiteral("Saldo"), months(cash[u"saldo"])}}));
}

QString accountsSection(const QString &title, const QJsonValue &accounts, const char *dueKey,
                        const QString &dueName, const char *doneKey, const QString &doneName) {
  // Serves both receivable and payable accounts. The card keys are the same for both; just the two
  // monthly keys and their legend names differ, so the caller passes these in pairs.
  return section(
      title, QStringLiteral("<div class=\"cartoes\">") +
                 card(QStringLiteral("Vencidas"), moneyText(amount(accounts[u"vencidasAtual"]))) +
                 card(QStringLiteral("Pendentes"), moneyText(amount(accounts[u"pendentesAtual"]))) +
                 card(QStringLiteral("Pagas no mês"), moneyText(amount(accounts[u"pagasAtual"]))) +
                 QStringLiteral("</div>") +
                 monthlyChart(title + QStringLiteral(" por mês"),
                              {{dueName, months(accounts[QLatin1String(dueKey)])},
                               {doneName, months(accounts[QLatin1String(doneKey)])}}));
}

// Goes through the payment forms twice, because the share in each row needs the complete total
// first.
QString paymentSection(const QJsonValue &forms) {
  const std::pair<const char *, const char *> names[] = {{"dinheiro", "Dinheiro"},
                                                         {"credito", "Crédito"},
                                                         {"debito", "Débito"},
                                                         {"pix", "PIX"},
                                                         {"prazo", "A prazo"}};
  double total = 0;
  // Values that cannot be shown stay out of the total; one of them would otherwise push the shares
  // of the rest towards 0.
  for (const auto &[key, name] : names)
    if (const double value = amount(forms[QLatin1String(key)]); showable(value))
      total += value;
  ChartSeries series{QStringLiteral("Hoje"), {}};
  QStringList labels;
  QString rows;
  for (const auto &[key, name] : names) {
    const double value = amount(forms[QLatin1String(key)]);
    // The raw value goes into the chart, which draws no bar for one out of range and says so in
    // its tooltip.
    series.values.append(value);
    labels.append(QString::fromUtf8(name));
    // With 150 in cash and 50 by PIX the shares are 75% and 25%. Without payments the total is 0
    // and the check avoids dividing by it, giving "0". The second % after %3 is literal text, as
    // no digit follows it.
    rows += QStringLiteral("<tr><td>%1</td><td class=\"v\">%2</td><td class=\"v\">%3%</td></tr>")
                .arg(QString::fromUtf8(name), moneyText(value),
                     total > 0 && showable(value) ? QString::number(value / total * 100, 'f', 0)
                                                  : QStringLiteral("0"));
  }
  return section(QStringLiteral("Formas de pagamento hoje"),
                 barChartSvg({QStringLiteral("Formas de pagamento hoje"), labels, {series}}) +
                     QStringLiteral("<table>") + rows + QStringLiteral("</table>"));
}

QString registersSection(const QJsonArray &registers) {
  // A missing "caixasAbertos" reaches this point as an empty array too, so it shows the same
  // message as a shop with no register open.
  if (registers.isEmpty())
    return section(QStringLiteral("Caixas abertos"), QStringLiteral("<p>Nenhum caixa aberto.</p>"));
  QString rows;
  // The cells must keep the order of the table's header row below; opening date and time share one
  // cell, which makes seven columns out of eight values.
  for (const QJsonValue &r : registers)
    rows += QStringLiteral("<tr><td>%1</td><td>%2 %3</td><td class=\"v\">%4</td>"
                           "<td class=\"v\">%5</td><td class=\"v\">%6</td><td class=\"v\">%7</td>"
                           "<td class=\"v\">%8</td></tr>")
                .arg(html(r[u"usuario"].toString()), html(r[u"dataAbertura"].toString()),
                     html(r[u"horaAbertura"].toString()), moneyText(amount(r[u"saldoInicial"])),
                     moneyText(amount(r[u"saldoAtual"])), moneyText(amount(r[u"dinheiro"])),
                     moneyText(amount(r[u"credito"])), moneyText(amount(r[u"debito"])));
  return section(QStringLiteral("Caixas abertos"),
                 QStringLiteral("<div class=\"rolagem\"><table><tr><th>Operador</th><th>Aberto em"
                                "</th><th class=\"v\">Saldo inicial</th><th class=\"v\">Saldo atual"
                                "</th><th class=\"v\">Dinheiro</th><th class=\"v\">Crédito</th>"
                                "<th class=\"v\">Débito</th></tr>") +
                     rows + QStringLiteral("</table></div>"));
}

QString productsSection(const QJsonArray &products) {
  QString items;
  // Entries without a product name are skipped. The message for no sales depends on what is left,
  // so a list of unnamed entries shows it just like an empty list.
  for (const QJsonValue &p : products)
    if (!p[u"produto"].toString().isEmpty())
      items += QStringLiteral("<tr><td>%1</td><td class=\"v\">%2</td></tr>")
                   .arg(html(p[u"produto"].toString()), countText(amount(p[u"quantidade"])));
  // The + operators bind tighter than ?:, so table head, rows and closing tag all belong to the
  // second branch.
  return section(QStringLiteral("Produtos mais vendidos"),
                 items.isEmpty() ? QStringLiteral("<p>Nenhuma venda ainda.</p>")
                                 : QStringLiteral("<table><tr><th>Produto</th><th class=\"v\">"
                                                  "Quantidade</th></tr>") +
                                       items + QStringLiteral("</table>"));
}

QString reportSection(const QJsonValue &report) {
  const QJsonValue done = report[u"concluidas"];
  const QJsonValue cancelled = report[u"canceladas"];
  // Inserts both parts unescaped. That holds for the fixed labels and formatted numbers used here;
  // a row with text from the document would need html() first.
  const auto row = [](const QString &label, const QString &value) {
    return QStringLiteral("<tr><td>%1</td><td class=\"v\">%2</td></tr>").arg(label, value);
  };
  return section(
      QStringLiteral("Relatório de vendas do mês"),
      QStringLiteral("<table>") +
          row(QStringLiteral("Vendas concluídas"), moneyText(amount(done[u"valorVendas"]))) +
          row(QStringLiteral("Quantidade de vendas"),
              countText(amount(done[u"quantidadeVendas"]))) +
          row(QStringLiteral("Lucro"), moneyText(amount(done[u"totalLucros"]))) +
          row(QStringLiteral("Produtos vendidos"),
              countText(amount(done[u"QuantidadeProdutosVendidos"]))) +
          row(QStringLiteral("Vendas canceladas"), moneyText(amount(cancelled[u"valorVendas"]))) +
          row(QStringLiteral("Lucro perdido"), moneyText(amount(cancelled[u"LurosPerdidos"]))) +
          row(QStringLiteral("Vendas perdidas"),
              countText(amount(cancelled[u"QuantidadeVendasPerdidas"]))) +
          QStringLiteral("</table>"));
}

QString usersSection(const QJsonArray &users) {
  QString rows;
  // An empty list leaves a table with its header row alone; there is no separate message as for
  // registers and products.
  for (const QJsonValue &u : users)
    rows += QStringLiteral("<tr><td>%1</td><td class=\"v\">%2</td><td class=\"v\">%3</td></tr>")
                .arg(html(u[u"usuario"].toString()), moneyText(amount(u[u"totalVendas"])),
                     countText(amount(u[u"quantidadeVendas"])));
  return section(QStringLiteral("Vendas por usuário no mês"),
                 QStringLiteral("<table><tr><th>Usuário</th><th class=\"v\">Total</th>"
                                "<th class=\"v\">Vendas</th></tr>") +
                     rows + QStringLiteral("</table>"));
}

// Sets the order of the sections. "Hoje" stands before the grid, and the others are its children:
// the div opened after todaySection is closed at the end, so a new section belongs between the
// two.
QString figures(const QJsonObject &doc, const QList<DaySales> &days) {
  const QJsonValue notes = doc[u"notasFiscais"];
  const QJsonValue sales = doc[u"vendas"];
  // The same branch todaySection reads for its cards; here it feeds the monthly report and the
  // list of users.
  const QJsonValue report = doc[u"lucrosPresumidos"][u"relatorioVendas"];
  return todaySection(doc, days) + QStringLiteral("<div class=\"grade\">\n") +
         section(QStringLiteral("Vendas por mês"),
                 monthlyChart(QStringLiteral("Vendas por mês"),
                              {{QStringLiteral("Concluídas"), months(sales[u"concluidas"])},
                               {QStringLiteral("Canceladas"), months(sales[u"canceladas"])}})) +
         section(QStringLiteral("NF-e por mês"),
                 monthlyChart(
                     QStringLiteral("NF-e por mês"),
                     {{QStringLiteral("Enviadas"), months(notes[u"TotalEnviadas"])},
                      {QStringLiteral("Canceladas"), months(notes[u"TotalCanceladas"])},
                      {QStringLiteral("Em contingência"), months(notes[u"TotalContigencia"])}})) +
         cashSection(doc[u"caixa"]) + paymentSection(doc[u"f_pagamentos"]) +
         accountsSection(QStringLiteral("Contas a receber"), doc[u"contasReceber"], "receber",
                         QStringLiteral("A receber"), "recebidas", QStringLiteral("Recebidas")) +
         accountsSection(QStringLiteral("Contas a pagar"), doc[u"contasPagar"], "pendendentes",
                         QStringLiteral("Pendentes"), "pagas", QStringLiteral("Pagas")) +
         registersSection(doc[u"caixasAbertos"].toArray()) +
         productsSection(doc[u"topProdutos"].toArray()) + reportSection(report) +
         usersSection(report[u"vendasUsuarios"].toArray()) + QStringLiteral("</div>\n");
}

QString heading(const CompanyView &view) {
  // The heading falls back to the e-mail when there is no registration or when its fantasia is
  // empty.
  const QString name = view.registration && !view.registration->fantasia.isEmpty()
                           ? view.registration->fantasia
                           : view.email;
  QString details = html(view.email);
  // Puts the registration's data in front of the e-mail, which is already escaped in details and
  // must not be escaped a second time.
  if (view.registration)
    details = html(view.registration->razaoSocial) + QStringLiteral(" · CNPJ ") +
              html(view.registration->cnpj) + QStringLiteral(" · ") + details;
  return QStringLiteral("<header><div><h1>%1</h1><p>%2</p></div>"
                        "<form method=\"post\" action=\"/sair\"><button type=\"submit\">Sair"
                        "</button></form></header>\n")
      .arg(html(name), details);
}

} // namespace

QByteArray companyPage(const CompanyView &view) {
  // These three parts need no document, so a company that has sent nothing still gets its heading,
  // the notice about missing documents and the installation form or notice.
  QString body = heading(view) + arrivalSection(view) + installationSection(view);
  if (view.figures)
    body += *view.figures;
  return pageFrame(QStringLiteral("Painel - ") + view.email, body);
}

QString documentFigures(const QByteArray &document, const QList<DaySales> &days) {
  // Invalid JSON, a top-level array and "{}" all end up as an empty object and get the message
  // below instead of a page of zeros. An object with unrelated keys is not empty, so it does go
  // through figures.
  const QJsonObject doc = QJsonDocument::fromJson(document).object();
  return doc.isEmpty() ? section(QStringLiteral("Dados"),
                                 QStringLiteral("<p>O último documento não tem os dados do "
                                                "painel.</p>"))
                       : figures(doc, days);
}

} // namespace pontelo::service
