// Runs the manual cycle many times in one process, as a tray program left on for months does,
// against a point-of-sale database and a dashboard service, and watches what a long run could
// leak: resident memory, open descriptors and the time of a cycle. Prints each after a warm-up and
// at the end, and the ratio of the end against the warm-up.
//
//   soak_bench <database file> <dashboard address, http://127.0.0.1:port> [cycles, 1000]
//              [--day YYYY-MM-DD]
//
// The cycles run for one day (18 December of the year before unless given): make the database
// for it (scripts/local-db.sh fill <file> large <day>).

#include "bench_day.h"
#include "common/clock.h"
#include "common/error.h"
#include "common/log.h"
#include "common/stop_request.h"
#include "platform/platform.h"
#include "post/curl/form_post_curl.h"
#include "settings/program_folders.h"
#include "sync/headless_session.h"

#include "process_figures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace pontelo {
namespace {

QTextStream out(stdout);

// Keeps only the last line, so the log itself does not grow over the run.
class LastLine final : public LogPane {
public:
  void append(const QString &line) override { last_ = line; }
  const QString &last() const { return last_; }

private:
  QString last_;
};

struct Sample {
  double residentMiB = 0;
  qsizetype descriptors = 0;
  double msPerCycle = 0;
};

void write(const QString &path, const QByteArray &content) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
    throw Error(QStringLiteral("Não foi possível gravar %1").arg(path));
}

// Runs cycles until the count; the time of each is added up.
Sample runCycles(HeadlessSession &session, const LastLine &log, int cycles) {
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < cycles; ++i)
    if (session.once() != OnceResult::Accepted)
      throw Error(QStringLiteral("O ciclo %1 falhou: %2").arg(i + 1).arg(log.last()));
  return {bench::residentMiB(), bench::openDescriptors(), double(timer.elapsed()) / cycles};
}

// The service stores documents only for a registered company.
void registerCompany(const QString &service, const QString &email) {
  CurlFormPoster poster;
  if (poster.post(service + QStringLiteral("/app2.php"),
                  {{QStringLiteral("CNPJ"), QStringLiteral("12.345.678/0001-90")},
                   {QStringLiteral("razao_social"), QStringLiteral("Loja Ltda")},
                   {QStringLiteral("fantasia"), QStringLiteral("Loja")},
                   {QStringLiteral("proprietario"), QStringLiteral("Ana")},
                   {QStringLiteral("email"), email},
                   {QStringLiteral("pass"), QStringLiteral("807391")}}) != u"1")
    throw Error(QStringLiteral("O serviço recusou o cadastro de %1").arg(email));
}

int run(const QString &database, const QString &service, int cycles, const QDate &day) {
  registerCompany(service, QStringLiteral("soak@teste.example"));
  QTemporaryDir folder;
  write(folder.filePath(QStringLiteral("Banco.ini")), "[BD]\nPath=" + database.toUtf8() + "\n");
  write(folder.filePath(QStringLiteral("app.ini")),
        "[config]\nemail=soak@teste.example\napi=" + service.toUtf8() +
            "/app.php\nSincVendas=1\nSincNFe=1\n");
  const bench::PinnedClock clock(bench::benchMoment(day));
  const std::unique_ptr<Platform> platform = createPlatform();
  LastLine log;
  const StopRequest stop;
  HeadlessSession session(Environment{.folders = {.settings = folder.path(),
                                                  .defaults = QStringLiteral(PONTELO_SOURCE_DIR)},
                                      .executablePath = QCoreApplication::applicationFilePath(),
                                      .stateFolder = folder.path(),
                                      .platform = *platform,
                                      .clock = clock,
                                      .stop = stop},
                          log);
  switch (session.start()) {
  case SessionStart::AnotherCopyRuns:
    throw Error(QStringLiteral("Outra cópia do programa está em execução."));
  case SessionStart::Failed:
    throw Error(log.last());
  case SessionStart::Started:
    break;
  }

  const int warmUp = std::max(1, cycles / 10);
  const Sample early = runCycles(session, log, warmUp);
  const Sample late = runCycles(session, log, cycles - warmUp);
  out << "cycles: " << warmUp << " of warm-up, then " << cycles - warmUp << Qt::endl;
  const auto row = [](const QString &what, const QString &early, const QString &late,
                      const QString &ratio) {
    out << QStringLiteral("%1%2%3%4").arg(what, -18).arg(early, -16).arg(late, -16).arg(ratio)
        << Qt::endl;
  };
  const auto figures = [&row](const char *what, double early, double late) {
    row(QLatin1String(what), QString::number(early, 'f', 2), QString::number(late, 'f', 2),
        QString::number(early > 0 ? late / early : 0, 'f', 3));
  };
  row({}, QStringLiteral("after warm-up"), QStringLiteral("at the end"), QStringLiteral("ratio"));
  figures("resident MiB", early.residentMiB, late.residentMiB);
  figures("open descriptors", double(early.descriptors), double(late.descriptors));
  figures("ms per cycle", early.msPerCycle, late.msPerCycle);
  return 0;
}

} // namespace
} // namespace pontelo

int main(int argc, char **argv) {
  const QCoreApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments();
  try {
    const QDate day = pontelo::bench::takeBenchDay(args);
    if (args.size() < 3) {
      QTextStream(stderr)
          << "uso: soak_bench <banco.fdb> <http://127.0.0.1:porta> [ciclos] [--day AAAA-MM-DD]\n";
      return 2;
    }
    return pontelo::run(args[1], args[2], args.size() > 3 ? args[3].toInt() : 1000, day);
  } catch (const pontelo::Error &e) {
    QTextStream(stderr) << e.message() << Qt::endl;
    return 1;
  }
}
