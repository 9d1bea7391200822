#include "mirror/mirror_jobs.h"

#include "mirror/app_rows.h"
#include "mirror/error_text.h"

#include <utility>

namespace pontelo {
namespace {

constexpr qsizetype RowsPerWrite = 2000;

} // namespace

void MirrorJobs::produtos() {
  try {
    qryAux_.close();
    qryAux_.clearSql();
    qryAux_.addLine(QStringLiteral("SELECT codigo, qtd_atual"));
    qryAux_.addLine(QStringLiteral("FROM produto"));
    qryAux_.open();

    conexaoApp_.connect();
    AppRows products(conexaoApp_, QStringLiteral("tec_products"),
                     QStringLiteral("SELECT id, quantity FROM tec_products"));
    if (qryAux_.isEmpty())
      return;

    // One transaction, and the quantities in a few statements, instead of a commit per row. A
    // failure the job sees still leaves the rows a commit per row would have left: what was read
    // before it is written and committed, nothing after it.
    conexaoApp_.begin();
    QList<QPair<qsizetype, QVariant>> pending;
    const auto write = [&] {
      const QList<QPair<qsizetype, QVariant>> now = std::exchange(pending, {});
      products.updateColumn(QStringLiteral("quantity"), now);
    };
    try {
      for (; !qryAux_.eof(); qryAux_.next()) {
        const qint64 codigo = qryAux_.asInteger(QStringLiteral("codigo"));
        const double quantidade = qryAux_.asFloat(QStringLiteral("qtd_atual"));
        const qsizetype row = products.find(QStringLiteral("id"), codigo);
        if (row >= 0)
          pending.append({row, quantidade});
        if (pending.size() == RowsPerWrite)
          write();
      }
      write();
    } catch (...) {
      try {
        write();
        conexaoApp_.commit();
      } catch (...) {
        // The first error is the one to report.
      }
      throw;
    }
    conexaoApp_.commit();
    logEvent(log_, clock_, QStringLiteral("Sincronização de produtos realizada com sucesso."));
  } catch (const std::exception &e) {
    logEvent(log_, clock_, QStringLiteral("Erro na sincronização de produtos: ") + errorText(e));
  }
}

} // namespace pontelo
