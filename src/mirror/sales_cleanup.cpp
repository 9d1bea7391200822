/*
 * Deletes local sales of the current month whose total is above the limit, both end days included;
 * a total of exactly 10000000000 stays. Success is logged even when no row matched, while an error
 * goes to a message box and returns false.
 */
#include "mirror/mirror_jobs.h"

#include "mirror/error_text.h"
#include "mirror/mirror_periods.h"

namespace pontelo {

bool MirrorJobs::deleteImplausibleSales() {
  const MirrorPeriod period = currentMonth(clock_.today());
  qryAux_.close();
  qryAux_.clearSql();
  qryAux_.setSql(QStringLiteral("DELETE FROM vendas_master WHERE (data_emissao between :dt1 and "
                                ":dt2) and total > 10000000000"));
  qryAux_.bindDate(QStringLiteral("dt1"), period.DataInicio);
  qryAux_.bindDate(QStringLiteral("dt2"), period.DataFim);
  try {
    qryAux_.execute();
  } catch (const std::exception &e) {
    dialogs_.showMessage(QStringLiteral("Erro ao deletar registros de vendas_master: ") +
                         errorText(e));
    return false;
  }
  logEvent(log_, clock_, QStringLiteral("Digitos invalidos Deletado com sucesso."));
  return true;
}

} // namespace pontelo
