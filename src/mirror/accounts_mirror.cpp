/*
 * Copies account rows read through qryAux_ into tables reached through conexaoApp_. contasapagar
 * and receber pass their statement, target table and log texts to accounts, which replaces the
 * table's rows as a whole, while ficha_cliente updates or inserts row by row. Each job returns
 * true when it succeeds or finds nothing to copy, and turns a standard exception into a log entry
 * and false.
 */
#include "mirror/mirror_jobs.h"

#include "common/date_locale.h"
#include "common/error.h"
#include "mirror/app_rows.h"
#include "mirror/local_text.h"
#include "mirror/mirror_periods.h"
#include "mirror/replace_rows.h"

namespace pontelo {
namespace {

const QString numero = QStringLiteral("Nº ");

// The date separator of the process's short date format ("/" under Brazilian settings).
QChar dateSeparator() {
  // Takes the first character that is not a letter, a space or a quote: "dd.MM.yy" gives ".". A
  // format without one falls back to "/".
  for (const QChar c : dateLocale().dateFormat(QLocale::ShortFormat))
    if (!c.isLetter() && !c.isSpace() && c != u'\'')
      return c;
  return u'/';
}

// A value that does not convert to a valid date throws, which ends the whole ficha_cliente run
// through its catch block.
QDate dueDate(const Query &q) {
  const QVariant v = q.value(QStringLiteral("data_vencimento"));
  const QDate date = v.toDate();
  if (!date.isValid())
    throw Error(QStringLiteral("'%1' não é uma data válida.").arg(v.toString()));
  return date;
}

} // namespace

struct MirrorJobs::AccountsJob {
  QString vSql1;
  QString table;
  QString success;
  QString failure;
};

bool MirrorJobs::accounts(const AccountsJob &job) {
  try {
    const MirrorPeriod period = accountsWindow(clock_.today());
    const QString vOrdem = QStringLiteral("ORDER BY codigo ");
    qryAux_.close();
    // The replacement works on a copy, because replace changes the string it is called on and job
    // is const.
    qryAux_.setSql(QString(job.vSql1).replace(QStringLiteral("/*ordem*/"), vOrdem));
    qryAux_.bindDate(QStringLiteral("DataInicio"), period.DataInicio);
    qryAux_.bindDate(QStringLiteral("DataFim"), period.DataFim);
    qryAux_.open();
    // An empty window leaves before the app connection is opened: the target table keeps its rows
    // and nothing is logged.
    if (qryAux_.isEmpty())
      return true;
    // All rows are collected before the target is touched, so a failure while reading cannot leave
    // it half written.
    QList<QVariantList> rows;
    for (; !qryAux_.eof(); qryAux_.next()) {
      const qint64 iCodigo = qryAux_.asInteger(QStringLiteral("codigo"));
      const double total = qryAux_.asFloat(QStringLiteral("valor"));
      const QString vDescricao = qryAux_.asText(QStringLiteral("historico"));
      const QString situacao = localFixedText(qryAux_, QStringLiteral("situacao"));
      // The order of values must match the column list given to replaceAppRows. Code 15 with the
      // text "Aluguel" becomes "Nº 15 Aluguel".
      rows.append(
          {iCodigo, total, numero + QString::number(iCodigo) + u' ' + vDescricao, situacao});
    }

    conexaoApp_.connect();
    // Delete and inserts in one transaction: a failure part-way keeps the rows of the last run.
    replaceAppRows(conexaoApp_, job.table,
                   {QStringLiteral("codigo"), QStringLiteral("valor"), QStringLiteral("historico"),
                    QStringLiteral("situacao")},
                   rows);
    logEvent(log_, clock_, job.success);
    return true;
  } catch (const std::exception &) {
    logEvent(log_, clock_, job.failure);
  }
  return false;
}

// The test on situacao also leaves out rows where it is null, since a comparison with null is not
// true in SQL.
bool MirrorJobs::contasapagar() {
  return accounts(
      {QStringLiteral("SELECT Cp.*, pessoa.razao FROM cpagar CP LEFT JOIN pessoa ON "
                      "pessoa.codigo = cp.fkfornece WHERE cp.codigo > 0 AND cp.DTVENCIMENTO "
                      ">= :DataInicio AND cp.DTVENCIMENTO <= :DataFim AND CP.situacao <> 'T' "
                      "/*ordem*/"),
       QStringLiteral("pagar"),
       QStringLiteral("sicronização de contas a pagar foi feita com sucesso."),
       QStringLiteral("Erro na sicronização de contas a pagar")});
}

bool MirrorJobs::receber() {
  return accounts(
      {QStringLiteral("select CR.*, pessoa.razao, ved.nome as vendedor from creceber CR left "
                      "join pessoa on pessoa.codigo=cr.fkcliente left join vendedores ved on "
                      "ved.codigo=cr.id_vendedor WHERE cr.codigo > 0 AND cr.DTVENCIMENTO >= "
                      ":DataInicio AND cr.DTVENCIMENTO <= :DataFim AND cr.situacao <> 'T' "
                      "/*ordem*/"),
       QStringLiteral("receber"),
       QStringLiteral("sicronização de contas a receber foi feita com sucesso."),
       QStringLiteral("Erro na sicronização de contas a receber")});
}

bool MirrorJobs::ficha_cliente() {
  try {
    const MirrorPeriod period = currentMonth(clock_.today());
    qryAux_.close();
    qryAux_.clearSql();
    qryAux_.addLine(QStringLiteral("SELECT pc.*, pes.razao FROM PESSOA_CONTA pc "));
    qryAux_.addLine(QStringLiteral("LEFT JOIN pessoa pes ON pes.codigo = pc.fkpessoa "));
    qryAux_.addLine(QStringLiteral(
        "WHERE pc.data_vencimento >= :DataInicio AND pc.data_vencimento <= :DataFim"));
    qryAux_.bindDate(QStringLiteral("DataInicio"), period.DataInicio);
    qryAux_.bindDate(QStringLiteral("DataFim"), period.DataFim);
    qryAux_.open();
    if (qryAux_.isEmpty())
      return true;

    conexaoApp_.connect();
    AppRows ficha(conexaoApp_, QStringLiteral("ficha_cliente"),
                  QStringLiteral("Select * from ficha_cliente"));
    // The quotes make QDate print the separator as it stands; with "/" the pattern is
    // dd'/'MM'/'yyyy.
    const QString datePattern = QStringLiteral("dd'%1'MM'%1'yyyy").arg(dateSeparator());
    // Row by row, each committed as it is posted: a failure keeps the rows posted before it.
    for (; !qryAux_.eof(); qryAux_.next()) {
      const qint64 iCodigo = qryAux_.asInteger(QStringLiteral("codigo"));
      const double total = qryAux_.asFloat(QStringLiteral("saida"));
      const QString vDescricao = qryAux_.asText(QStringLiteral("historico"));
      const QDate vencimento = dueDate(qryAux_);
      const qint64 totalRegistros = qryAux_.asInteger(QStringLiteral("fkvenda"));
      const ColumnValues values{
          {QStringLiteral("codigo"), iCodigo},
          {QStringLiteral("historico"), numero + QString::number(totalRegistros) + u' ' +
                                            vDescricao + vencimento.toString(datePattern)},
          {QStringLiteral("valor"), total},
          {QStringLiteral("fkvenda"), totalRegistros}};
      // Rows are matched by fkvenda, not by codigo, and a negative index means no match. An update
      // writes codigo too, so the row takes the code of the account copied last.
      const qsizetype row = ficha.find(QStringLiteral("fkvenda"), totalRegistros);
      if (row >= 0)
        ficha.update(row, values);
      else
        ficha.insert(values);
    }
    conexaoApp_.commit();
    logEvent(log_, clock_, QStringLiteral("sicronização de ficha foi feita com sucesso."));
    return true;
  } catch (const std::exception &) {
    logEvent(log_, clock_, QStringLiteral("Erro na sicronização de ficha"));
  }
  return false;
}

} // namespace pontelo
