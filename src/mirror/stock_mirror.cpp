#include "mirror/mirror_jobs.h"

#include "mirror/app_rows.h"
#include "mirror/error_text.h"

namespace pontelo {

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

    // One transaction instead of a commit per row. A failure the job sees commits what was
    // written before it, which leaves the rows a commit per row would have left.
    conexaoApp_.begin();
    try {
      for (; !qryAux_.eof(); qryAux_.next()) {
        const qint64 codigo = qryAux_.asInteger(QStringLiteral("codigo"));
        const double quantidade = qryAux_.asFloat(QStringLiteral("qtd_atual"));
        const qsizetype row = products.find(QStringLiteral("id"), codigo);
        if (row >= 0)
          products.update(row, {{QStringLiteral("quantity"), quantidade}});
      }
    } catch (...) {
      if (conexaoApp_.inTransaction()) {
        try {
          conexaoApp_.commit();
        } catch (...) {
          // The link is gone; the first error is the one to report.
        }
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
