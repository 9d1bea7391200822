#include "shell/headless.h"

#include "common/clock.h"
#include "common/error.h"
#include "common/log.h"
#include "platform/platform.h"
#include "shell/termination_signals.h"
#include "sync/headless_session.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

namespace pontelo {
namespace {

class StandardOutputLog final : public LogPane {
public:
  void append(const QString &line) override {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
};

} // namespace

int runHeadless(int argc, char **argv) {
  const bool once = argc == 2 && std::strcmp(argv[1], "--once") == 0;
  const bool service = argc == 2 && std::strcmp(argv[1], "--service") == 0;
  if (!once && !service)
    return -1;

  QCoreApplication app(argc, argv);
  const SystemClock clock;
  const std::unique_ptr<Platform> platform = createPlatform();
  StandardOutputLog log;
  HeadlessSession session(QCoreApplication::applicationDirPath(),
                          QCoreApplication::applicationFilePath(), *platform, clock, log);
  if (once) {
    quint32 flags = 0;
    if (!platform->internetConnected(flags))
      std::fputs("Sem conexão com a internet: nada foi sincronizado.\n", stderr);
    return session.once() ? 0 : 1;
  }
  try {
    session.startService();
  } catch (const Error &error) {
    log.append(error.message());
    return 1;
  }
  whenAskedToEnd(app, [] { QCoreApplication::quit(); });
  return QCoreApplication::exec();
}

} // namespace pontelo
