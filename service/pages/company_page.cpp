/*
 * Builds the HTML page with one company's figures, and the parts from which it can be joined
 * again. A document's JSON goes through documentFigures or dayFigures into section functions,
 * which format its values and return HTML strings. companyPagePieces wraps the finished figures,
 * the mail controls and the installation and zone sections in a frame, then cuts the result where
 * the clock words go; companyPage joins the pieces around them. pageSettings hashes settings
 * behind the other sections, so its tests against view.now must match those that choose the drawn
 * text.
 */
#include "company_page.h"

#include "bar_chart.h"
#include "mail_section.h"
#include "money_text.h"
#include "page_frame.h"
#include "page_parts.h"
#include "shop_zones.h"
#include "trend_sections.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <algorithm>

namespace pontelo::service {
namespace {

// JSON keys, matched exactly as spelled here and not shown to the reader. Their order is kept by
// months(), because the charts pair values with labels by position.
const char *const kMonthKeys[] = {"janeiro",  "feveiro", "marco",    "abril",
                                  "maio",     "junho",   "julho",    "agosto",
                                  "setembro", "outubro", "novembro", "dezembro"};
// Same order as kMonthKeys: the value read under "janeiro" is labelled "jan". Reordering one list
// alone would put figures under the wrong month.
const QStringList kMonthLabels{"jan", "fev", "mar", "abr", "mai", "jun",
                               "jul", "ago", "set", "out", "nov", "dez"};

// Gives twelve entries even when object is undefined or lacks months, since looking into such a
// value yields undefined, which goes to amount(). Skipping a month would shift the later ones
// under earlier labels.
QList<std::optional<double>> months(const QJsonValue &object) {
  QList<std::optional<double>> values;
  for (const char *key : kMonthKeys)
    values.append(amount(object[QLatin1String(key)]));
  return values;
}

// Times are shown in the shop's zone, the one "now" carries.
QString when(const QDateTime &at, const QDateTime &now) {
  return at.toTimeZone(now.timeZone()).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// A clock moved back between two posts must not make a negative interval.
QString duration(qint64 signedSeconds) {
  const qint64 seconds = std::max<qint64>(signedSeconds, 0);
  // Units change late to keep some detail: 89 gives "89 s", 90 gives (90 + 30) / 60 = "2 min", and
  // 5399 still gives "90 min".
  if (seconds < 90)
    return QStringLiteral("%1 s").arg(seconds);
  if (seconds < 90 * 60)
    return QStringLiteral("%1 min").arg((seconds + 30) / 60);
  // Half a unit added before the integer division rounds to the nearest: 5400 gives 7200 / 3600 =
  // "2 h".
  if (seconds < 48 * 3600)
    return QStringLiteral("%1 h").arg((seconds + 1800) / 3600);
  // Days are cut, not rounded: one second short of four days is "3 dias". The limit above keeps
  // the count at 2 or more, so the plural fits.
  return QStringLiteral("%1 dias").arg(seconds / 86400);
}

QString monthlyChart(const QString &title, const QList<ChartSeries> &series) {
  return barChartHtml({title, kMonthLabels, series});
}

const QString kYearPeriod = QStringLiteral("Mês a mês, no ano do último envio.");
const QString kMonthPeriod = QStringLiteral("Do 1º dia do mês até o último envio.");

// Reads only arrivals and now from the view, so clockWords can redraw this section while the rest
// of the page is reused.
QString arrivalSection(const CompanyView &view) {
  const ArrivalCheck &check = view.arrivals;
  const QString period = QStringLiteral("Quando o programa da loja enviou os números.");
  // Returning here keeps the invalid date out of secsTo(), which would give 0 and make the text
  // claim an upload 0 seconds ago.
  if (!check.last.isValid())
    return section(QStringLiteral("Último envio"), period,
                   QStringLiteral("<p class=\"aviso\" role=\"alert\">Nenhum documento recebido "
                                  "ainda.</p>"));
  QString text = QStringLiteral("<p>Recebido em <b id=\"ultimo\">%1</b>, há %2.")
                     .arg(when(check.last, view.now), duration(check.last.secsTo(view.now)));
  if (check.usualSeconds)
    text += QStringLiteral(" Costuma chegar a cada %1.").arg(duration(*check.usualSeconds));
  text += QStringLiteral("</p>");
  // The delay counts from the last document, not from when the next was due, so it equals the
  // interval in the first paragraph.
  if (check.late)
    text += QStringLiteral("<p class=\"aviso\" role=\"alert\" id=\"atraso\">Atrasado: o programa "
                           "da loja não envia dados há %1. Verifique se ele está ligado.</p>")
                .arg(duration(check.last.secsTo(view.now)));
  return section(QStringLiteral("Último envio"), period, text, true);
}

// Who may write this company's figures, and the owner's way to let a reinstalled program in.
QString installationSection(const CompanyView &view) {
  QString text;
  // Registration is tested first: keyBound is false by default, so an unregistered company would
  // otherwise get the warning about a missing key. With both present, no notice is added.
  if (!view.registration)
    text += QStringLiteral(
        "<p id=\"aguardando\">O programa da loja ainda não se cadastrou. Permita a nova "
        "instalação aqui e, nos 15 minutos seguintes, clique nele em \"Enviar dados da "
        "Empresa\"; a partir daí só essa instalação envia dados.</p>\n");
  else if (!view.keyBound)
    text += QStringLiteral(
        "<p class=\"aviso\" role=\"alert\" id=\"desprotegido\">Os números desta empresa não "
        "estão protegidos: o programa da loja não enviou uma chave de instalação, então qualquer "
        "um que saiba o e-mail pode enviar dados por ela. Atualize o programa da loja, permita a "
        "nova instalação aqui e, nos 15 minutos seguintes, clique nele em \"Enviar dados da "
        "Empresa\"; a partir daí só essa instalação envia dados.</p>\n");
  // Open strictly before the limit: for 10:15:00, the deadline shows at 10:14:59 and the button is
  // back at 10:15:00. pageSettings hashes the result of this same test, so change both together.
  if (view.newInstallationUntil.isValid() && view.now < view.newInstallationUntil)
    text += QStringLiteral("<p id=\"janela\">Nova instalação permitida até %1: clique agora em "
                           "\"Enviar dados da Empresa\" no programa da loja.</p>\n")
                .arg(view.newInstallationUntil.toTimeZone(view.now.timeZone())
                         .toString(QStringLiteral("HH:mm")));
  else
    text += QStringLiteral(
        "<p>Reinstalou o programa da loja? Permita a nova instalação; o próximo cadastro enviado "
        "por ela nos próximos 15 minutos passa a ser o único que envia dados.</p>\n"
        "<form method=\"post\" action=\"/nova-instalacao\"><button type=\"submit\">Permitir "
        "nova instalação</button></form>\n");
  return section(QStringLiteral("Instalação do programa"),
                 QStringLiteral("Qual instalação do programa envia os números desta empresa."),
                 text, true);
}

// "UTC-4", "UTC-3:30".
QString offsetText(const QTimeZone &zone, const QDateTime &at) {
  // The offset is taken at a given moment because a zone's offset can differ between dates. -12600
  // seconds give -210 minutes.
  const int minutes = zone.offsetFromUtc(at) / 60;
  QString text = QStringLiteral("UTC%1%2")
                     .arg(minutes < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                     .arg(std::abs(minutes) / 60);
  // The sign is already written, so the remainder goes in as an absolute value with two digits:
  // -210 leaves 30, and -240 leaves 0 and adds nothing.
  if (minutes % 60 != 0)
    text += QStringLiteral(":%1").arg(std::abs(minutes) % 60, 2, 10, QChar(u'0'));
  return text;
}

// The shop's zone decides its days; the owner picks it among Brazil's.
QString zoneSection(const CompanyView &view) {
  const QByteArray current = view.now.timeZone().id();
  QString options;
  // A zone outside the list matches no option below, so it gets its own, selected and with an
  // empty value. Without it the browser would preselect the first zone, and saving would choose it
  // unasked.
  if (!isShopZone(current))
    options += QStringLiteral("<option value=\"\" selected>%1 (padrão do serviço)</option>")
                   .arg(html(QString::fromLatin1(current)));
  for (const ShopZone &zone : kShopZones)
    options +=
        QStringLiteral("<option value=\"%1\"%2>%3 (%4)</option>")
            .arg(QLatin1String(zone.id),
                 current == zone.id ? QStringLiteral(" selected") : QString(),
                 html(QString::fromUtf8(zone.place)), offsetText(QTimeZone(zone.id), view.now));
  return section(
      QStringLiteral("Fuso horário da loja"),
      QStringLiteral("Decide o dia de cada envio, o \"hoje\" das comparações e os dias do CSV."),
      QStringLiteral("<form method=\"post\" action=\"/fuso\"><label for=\"fuso\">Fuso "
                     "horário</label><select id=\"fuso\" name=\"fuso\">%1</select>"
                     "<button type=\"submit\">Mudar o fuso</button></form>\n"
                     "<p>Os envios já guardados ficam no dia em que foram recebidos.</p>")
          .arg(options),
      true);
}

QString paymentSection(const QJsonValue &forms) {
  // JSON key and label, in the order of bars and rows. The keys are ASCII and suit QLatin1String;
  // the labels hold accents and need fromUtf8.
  const std::pair<const char *, const char *> names[] = {{"dinheiro", "Dinheiro"},
                                                         {"credito", "Crédito"},
                                                         {"debito", "Débito"},
                                                         {"pix", "PIX"},
                                                         {"prazo", "A prazo"}};
  // The shares need the total before the first row is written, hence two passes. Values that
  // showable() refuses stay out of it.
  double total = 0;
  for (const auto &[key, name] : names)
    if (const double value = amount(forms[QLatin1String(key)]); showable(value))
      total += value;
  ChartSeries series{QStringLiteral("Hoje"), {}};
  QStringList labels;
  QString rows;
  for (const auto &[key, name] : names) {
    // A refused value still gets a label, a chart entry and a row, which keeps them aligned, but
    // its share is 0. Values 50, 30 and 20 give a total of 100 and those same shares; a total of 0
    // skips the division. Shares are rounded one by one, so three equal ones show 33 each and add
    // up to 99.
    const double value = amount(forms[QLatin1String(key)]);
    series.values.append(value);
    labels.append(QString::fromUtf8(name));
    rows += QStringLiteral("<tr><th scope=\"row\">%1</th><td class=\"v\">%2</td>"
                           "<td class=\"v\">%3%</td></tr>")
                .arg(QString::fromUtf8(name), moneyText(value),
                     total > 0 && showable(value) ? QString::number(value / total * 100, 'f', 0)
                                                  : QStringLiteral("0"));
  }
  return section(QStringLiteral("Formas de pagamento hoje"),
                 QStringLiteral("Do início do dia até o último envio."),
                 barChartHtml({QStringLiteral("Formas de pagamento hoje"), labels, {series}}) +
                     QStringLiteral("<table><tr><th scope=\"col\">Forma</th>"
                                    "<th scope=\"col\" class=\"v\">Valor</th>"
                                    "<th scope=\"col\" class=\"v\">Parte</th></tr>") +
                     rows + QStringLiteral("</table>"));
}

QString reportSection(const QJsonValue &report) {
  const QJsonValue done = report[u"concluidas"];
  const QJsonValue cancelled = report[u"canceladas"];
  // Nothing is escaped here: labels are literals and values come from moneyText() or countText().
  // Text from the document would need html() first.
  const auto row = [](const QString &label, const QString &value) {
    return QStringLiteral("<tr><th scope=\"row\">%1</th><td class=\"v\">%2</td></tr>")
        .arg(label, value);
  };
  return section(
      QStringLiteral("Relatório de vendas do mês"), kMonthPeriod,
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
  // One arg() call fills the three placeholders in a single pass, so a user name containing "%2"
  // is drawn as it is; chained calls would put the total into it.
  for (const QJsonValue &u : users)
    rows += QStringLiteral("<tr><td>%1</td><td class=\"v\">%2</td><td class=\"v\">%3</td></tr>")
                .arg(html(u[u"usuario"].toString()), moneyText(amount(u[u"totalVendas"])),
                     countText(amount(u[u"quantidadeVendas"])));
  return section(QStringLiteral("Vendas por usuário no mês"), kMonthPeriod,
                 QStringLiteral("<table><tr><th scope=\"col\">Usuário</th>"
                                "<th scope=\"col\" class=\"v\">Total</th>"
                                "<th scope=\"col\" class=\"v\">Vendas</th></tr>") +
                     rows + QStringLiteral("</table>"));
}

QString productsSection(const QJsonArray &products) {
  QString items;
  // A missing, empty or non-string name reads as an empty string and its entry is skipped. If none
  // is left, the message replaces the table. The array's order is kept, so nothing is ranked here.
  for (const QJsonValue &p : products)
    if (!p[u"produto"].toString().isEmpty())
      items += QStringLiteral("<tr><td>%1</td><td class=\"v\">%2</td></tr>")
                   .arg(html(p[u"produto"].toString()), countText(amount(p[u"quantidade"])));
  return section(QStringLiteral("Produtos mais vendidos"), kMonthPeriod,
                 items.isEmpty() ? QStringLiteral("<p>Nenhuma venda ainda.</p>")
                                 : QStringLiteral("<table><tr><th scope=\"col\">Produto</th>"
                                                  "<th scope=\"col\" class=\"v\">Quantidade</th>"
                                                  "</tr>") +
                                       items + QStringLiteral("</table>"));
}

QString yearSections(const QJsonObject &doc) {
  const QJsonValue notes = doc[u"notasFiscais"];
  const QJsonValue sales = doc[u"vendas"];
  return section(QStringLiteral("Vendas por mês"), kYearPeriod,
                 monthlyChart(QStringLiteral("Vendas por mês"),
                              {{QStringLiteral("Concluídas"), months(sales[u"concluidas"])},
                               {QStringLiteral("Canceladas"), months(sales[u"canceladas"])}})) +
         section(QStringLiteral("NF-e por mês"), kYearPeriod,
                 monthlyChart(
                     QStringLiteral("NF-e por mês"),
                     {{QStringLiteral("Enviadas"), months(notes[u"TotalEnviadas"])},
                      {QStringLiteral("Canceladas"), months(notes[u"TotalCanceladas"])},
                      {QStringLiteral("Em contingência"), months(notes[u"TotalContigencia"])}})) +
         section(QStringLiteral("Saldo do caixa por mês"), kYearPeriod,
                 monthlyChart(QStringLiteral("Saldo do caixa por mês"),
                              {{QStringLiteral("Saldo"), months(doc[u"caixa"][u"saldo"])}}));
}

// The cards use keys that receivables and payables share. The yearly series do not, so the caller
// passes each key with its legend, such as "receber" with "A receber".
QString accountsSection(const QString &title, const QJsonValue &accounts, const char *dueKey,
                        const QString &dueName, const char *doneKey, const QString &doneName) {
  return section(
      title, QStringLiteral("Em aberto hoje e pagas neste mês; o gráfico, mês a mês no ano."),
      QStringLiteral("<div class=\"cartoes\">") +
          figure(QStringLiteral("Vencidas"), moneyText(amount(accounts[u"vencidasAtual"]))) +
          figure(QStringLiteral("Pendentes"), moneyText(amount(accounts[u"pendentesAtual"]))) +
          figure(QStringLiteral("Pagas no mês"), moneyText(amount(accounts[u"pagasAtual"]))) +
          QStringLiteral("</div>") +
          monthlyChart(title + QStringLiteral(" por mês"),
                       {{dueName, months(accounts[QLatin1String(dueKey)])},
                        {doneName, months(accounts[QLatin1String(doneKey)])}}));
}

QString recordsSection(const QJsonValue &records) {
  return section(
      QStringLiteral("Cadastros"), QStringLiteral("Quantos há no último envio."),
      QStringLiteral("<div class=\"cartoes\">") +
          figure(QStringLiteral("Produtos"), countText(amount(records[u"produtos"]))) +
          figure(QStringLiteral("Clientes"), countText(amount(records[u"clientes"]))) +
          figure(QStringLiteral("Fornecedores"), countText(amount(records[u"fornecedores"]))) +
          figure(QStringLiteral("Usuários"), countText(amount(records[u"usuarios"]))) +
          QStringLiteral("</div>"));
}

// On a narrow screen each register becomes a block of labelled lines (the labels come from
// data-rotulo), so the table never scrolls sideways; the scroll box stays reachable by keyboard
// should a long name still overflow.
QString registersSection(const QJsonArray &registers) {
  const QString period = QStringLiteral("Abertos no momento do último envio.");
  // Returning early also leaves out the scroll region, whose tabindex would add a needless stop
  // for the keyboard.
  if (registers.isEmpty())
    return section(QStringLiteral("Caixas abertos"), period,
                   QStringLiteral("<p>Nenhum caixa aberto.</p>"), true);
  // Read by index for the table head and again for data-rotulo, so the cells below must keep this
  // order and length; an extra cell would read past the list.
  const QStringList headers{QStringLiteral("Operador"),      QStringLiteral("Aberto em"),
                            QStringLiteral("Saldo inicial"), QStringLiteral("Saldo atual"),
                            QStringLiteral("Dinheiro"),      QStringLiteral("Crédito"),
                            QStringLiteral("Débito")};
  QString head;
  // Columns from index 2 on hold amounts and get class "v". The loop over the cells repeats this
  // limit, so a new text column moves both.
  for (qsizetype i = 0; i < headers.size(); ++i)
    head += QStringLiteral("<th scope=\"col\"%1>%2</th>")
                .arg(i >= 2 ? QStringLiteral(" class=\"v\"") : QString(), headers[i]);
  QString rows;
  for (const QJsonValue &r : registers) {
    // Text from the document is escaped here because the loop below inserts cells as they are.
    const QStringList cells{
        html(r[u"usuario"].toString()),
        html(r[u"dataAbertura"].toString() + u' ' + r[u"horaAbertura"].toString()),
        moneyText(amount(r[u"saldoInicial"])),
        moneyText(amount(r[u"saldoAtual"])),
        moneyText(amount(r[u"dinheiro"])),
        moneyText(amount(r[u"credito"])),
        moneyText(amount(r[u"debito"]))};
    rows += QStringLiteral("<tr>");
    for (qsizetype i = 0; i < cells.size(); ++i)
      rows += QStringLiteral("<td data-rotulo=\"%1\"%2>%3</td>")
                  .arg(headers[i], i >= 2 ? QStringLiteral(" class=\"v\"") : QString(), cells[i]);
    rows += QStringLiteral("</tr>");
  }
  return section(QStringLiteral("Caixas abertos"), period,
                 QStringLiteral("<div class=\"rolagem\" tabindex=\"0\" role=\"region\" "
                                "aria-label=\"Tabela dos caixas abertos\"><table class=\"caixas\">"
                                "<thead><tr>") +
                     head + QStringLiteral("</tr></thead><tbody>") + rows +
                     QStringLiteral("</tbody></table></div>"),
                 true);
}

// The owner's reading order: today, this month, the year, the accounts, then the records and the
// open registers.
QString figures(const QJsonObject &doc, const SalesHistory &history) {
  // Feeds both the report and the sales by user. If a part is missing, the lookups give undefined
  // and toArray() an empty array, so those sections need no tests of their own.
  const QJsonValue report = doc[u"lucrosPresumidos"][u"relatorioVendas"];
  return QStringLiteral("<div class=\"grade\">\n") + todaySection(doc, history) +
         paymentSection(doc[u"f_pagamentos"]) + lastDaysSection(history) +
         monthSection(doc, history) + reportSection(report) +
         usersSection(report[u"vendasUsuarios"].toArray()) +
         productsSection(doc[u"topProdutos"].toArray()) + yearSections(doc) +
         accountsSection(QStringLiteral("Contas a receber"), doc[u"contasReceber"], "receber",
                         QStringLiteral("A receber"), "recebidas", QStringLiteral("Recebidas")) +
         accountsSection(QStringLiteral("Contas a pagar"), doc[u"contasPagar"], "pendendentes",
                         QStringLiteral("Pendentes"), "pagas", QStringLiteral("Pagas")) +
         recordsSection(doc[u"cadastros"]) + registersSection(doc[u"caixasAbertos"].toArray()) +
         QStringLiteral("</div>\n");
}

QString heading(const CompanyView &view) {
  const QString name = view.registration && !view.registration->fantasia.isEmpty()
                           ? view.registration->fantasia
                           : view.email;
  QString details = html(view.email);
  // details is escaped piece by piece and goes into the header as it is; a second html() would
  // make the entities visible. name stays raw until the end.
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
  const PagePieces pieces = companyPagePieces(view);
  return pieces.before + clockWords(view) + pieces.after;
}

// Draws the page once with a mark in place of the clock words and splits it there. Neither piece
// is complete HTML alone: main is opened in before and closed in after.
PagePieces companyPagePieces(const CompanyView &view) {
  // A comment no drawn text can hold: every text from outside is escaped.
  const QString mark = QStringLiteral("<!--relogio-->");
  QString body = mark;
  // Already finished HTML, so it goes in without escaping.
  if (view.figures)
    body += *view.figures;
  if (view.mail)
    body += mailSection(view.email, *view.mail, view.now);
  body += installationSection(view) + zoneSection(view);
  const QByteArray page =
      pageFrame(QStringLiteral("Painel - ") + view.email,
                heading(view) + QStringLiteral("<main>\n") + body + QStringLiteral("</main>\n"));
  // Searching the encoded page gives a byte offset, which stays right when the company's name
  // ahead of it holds accents.
  const qsizetype at = page.indexOf(mark.toUtf8());
  // mark.size() counts UTF-16 units, which equal bytes only because the mark is ASCII: 14 of them.
  // With at = 900, before ends at byte 899 and after starts at byte 914.
  return {page.left(at), page.mid(at + mark.size())};
}

QByteArray clockWords(const CompanyView &view) {
  return arrivalSection(view).toUtf8();
}

// The stream writes a string's length ahead of its text, so neighbouring fields cannot run
// together: "ab", "c" and "a", "bc" give different digests.
QByteArray pageSettings(const CompanyView &view) {
  QByteArray text;
  QDataStream out(&text, QIODevice::WriteOnly);
  // The limit alone is not enough: it stays the same while now passes it, and only the comparison
  // then changes the digest. The flags for registration and mail tell an absent one from one with
  // empty fields.
  out << view.email << bool(view.registration) << view.keyBound << view.newInstallationUntil
      << (view.newInstallationUntil.isValid() && view.now < view.newInstallationUntil)
      << view.now.timeZone().id() << bool(view.mail);
  // No chosen hour is written as -1, apart from the 0 to 23 the form offers. The last flag follows
  // mailSection's time test, so the digest changes when a pending address expires.
  if (const std::optional<MailSettings> &mail = view.mail)
    out << mail->choices.silenceAlert << mail->choices.daySummary
        << mail->choices.summaryHour.value_or(-1) << mail->choices.address << mail->pendingAddress
        << (mail->pendingUntil.isValid() && view.now < mail->pendingUntil);
  if (const std::optional<Registration> &r = view.registration)
    out << r->cnpj << r->razaoSocial << r->fantasia;
  return QCryptographicHash::hash(text, QCryptographicHash::Sha256);
}

QString documentFigures(const QByteArray &document, const SalesHistory &history) {
  // Invalid JSON gives a null document, and object() is empty for that as for a top-level array,
  // so both end in the notice, like an empty object.
  const QJsonObject doc = QJsonDocument::fromJson(document).object();
  return doc.isEmpty() ? section(QStringLiteral("Dados"), QStringLiteral("O último envio."),
                                 QStringLiteral("<p>O último documento não tem os dados do "
                                                "painel.</p>"),
                                 true)
                       : figures(doc, history);
}

QString dayFigures(const QByteArray &document, const SalesHistory &history) {
  const QJsonObject doc = QJsonDocument::fromJson(document).object();
  // Returns an empty string where documentFigures draws a notice, so a caller can test for it.
  if (doc.isEmpty())
    return {};
  return todaySection(doc, history) + paymentSection(doc[u"f_pagamentos"]) +
         productsSection(doc[u"topProdutos"].toArray());
}

} // namespace pontelo::service
