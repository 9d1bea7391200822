#include "mirror/mirror_jobs.h"

#include "mirror/app_rows.h"
#include "mirror/error_text.h"

#include <utility>

namespace pontelo {
namespace {

constexpr qsizetype RowsPerWrite = 2000;

} // namespace

bool MirrorJobs::produtos() {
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
      return true;

    // The quantities go in a few statements instead of one update per row, each committed on
    // its own as the server does outside a transaction. Whatever fails, even the server itself,
    // the rows written before the failure keep their new quantity, as with one update per row.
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
    } catch (...) {
      try {
        write();
      } catch (...) {
        // The first error is the one to report.
      }
      throw;
    }
    write();
    conexaoApp_.commit();
    logEvent(log_, clock_, QStringLiteral("Sincronização de produtos realizada com sucesso."));
    return true;
  } catch (const std::exception &e) {
    logEvent(log_, clock_, QStringLiteral("Erro na sincronização de produtos: ") + errorText(e));
  }
  return false;
}

} // namespace pontelo
