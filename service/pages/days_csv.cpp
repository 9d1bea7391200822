#include "days_csv.h"

#include "money_text.h"

namespace pontelo::service {

QByteArray storedDaysCsv(const QList<DaySales> &days) {
  QString text = QStringLiteral("\uFEFFDia;Vendas do dia (R$)\r\n");
  for (const DaySales &day : days) {
    // Without "R$ " the amount stays a number in the spreadsheet.
    const QString money = moneyText(day.amount).remove(QStringLiteral("R$ "));
    text += day.day.toString(QStringLiteral("dd/MM/yyyy")) + u';' + money + QStringLiteral("\r\n");
  }
  return text.toUtf8();
}

} // namespace pontelo::service
