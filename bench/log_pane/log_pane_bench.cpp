// Appends log entries to the window's log pane as months of timed cycles would, and prints the
// time of a thousand entries and the resident memory at each step, with the ratio of each step's
// time against the first thousand's.
//
//   log_pane_bench [entries, 200000]     (QT_QPA_PLATFORM=offscreen runs it without a desktop)

#include "process_figures.h"
#include "shell/log_memo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>

namespace pontelo {
namespace {

QTextStream out(stdout);

// One cycle's entry: the message, the date line and the empty line.
void appendEntry(LogMemo &pane, int n) {
  pane.appendLine(QStringLiteral("Sincronização foi feita com sucesso. (%1)").arg(n));
  pane.appendLine(QStringLiteral("16/12/2026 - 10:46:29"));
  pane.appendLine(QString());
}

void printRow(const QString &entries, const QString &ms, const QString &ratio,
              const QString &resident) {
  out << QStringLiteral("%1%2%3%4").arg(entries, -12).arg(ms, -14).arg(ratio, -10).arg(resident)
      << Qt::endl;
}

int run(int entries) {
  LogMemo pane(QStringLiteral("Memo_log"), nullptr);
  pane.resize(600, 200);
  pane.show();
  constexpr int kStep = 1000;
  const int reportEvery = std::max(kStep, entries / 10);
  double first = 0;
  printRow(QStringLiteral("entries"), QStringLiteral("ms per 1000"), QStringLiteral("ratio"),
           QStringLiteral("resident MiB"));
  for (int done = 0; done < entries; done += kStep) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kStep; ++i)
      appendEntry(pane, done + i);
    QApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (done == 0)
      first = ms;
    if (done == 0 || (done + kStep) % reportEvery == 0)
      printRow(QString::number(done + kStep), QString::number(ms, 'f', 1),
               QString::number(ms / first, 'f', 2), QString::number(bench::residentMiB(), 'f', 1));
  }
  return 0;
}

} // namespace
} // namespace pontelo

int main(int argc, char **argv) {
  const QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  return pontelo::run(args.size() > 1 ? args[1].toInt() : 200000);
}
