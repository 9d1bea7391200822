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

namespace pontelo {
namespace {

QTextStream out(stdout);

// One cycle's entry: the message, the date line and the empty line.
void appendEntry(LogMemo &pane, int n) {
  pane.appendLine(QStringLiteral("Sincronização foi feita com sucesso. (%1)").arg(n));
  pane.appendLine(QStringLiteral("16/12/2026 - 10:46:29"));
  pane.appendLine(QString());
}

int run(int entries) {
  LogMemo pane(QStringLiteral("Memo_log"), nullptr);
  pane.resize(600, 200);
  pane.show();
  constexpr int kStep = 1000;
  double first = 0;
  out << QStringLiteral("%1%2%3%4")
             .arg(QStringLiteral("entries"), -12)
             .arg(QStringLiteral("ms per 1000"), -14)
             .arg(QStringLiteral("ratio"), -10)
             .arg(QStringLiteral("resident MiB"))
      << Qt::endl;
  for (int done = 0; done < entries; done += kStep) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kStep; ++i)
      appendEntry(pane, done + i);
    QApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (done == 0)
      first = ms;
    if ((done + kStep) % (entries / 10 < kStep ? kStep : entries / 10) == 0 || done == 0)
      out << QStringLiteral("%1%2%3%4")
                 .arg(done + kStep, -12)
                 .arg(QString::number(ms, 'f', 1), -14)
                 .arg(QString::number(ms / first, 'f', 2), -10)
                 .arg(QString::number(bench::residentMiB(), 'f', 1))
          << Qt::endl;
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
