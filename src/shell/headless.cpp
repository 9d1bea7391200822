#include "shell/headless.h"

#include "common/clock.h"
#include "common/error.h"
#include "common/log.h"
#include "platform/platform.h"
#include "sync/headless_session.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <optional>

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

int runOnce(HeadlessSession &session, Platform &platform, const TerminationWatch &watch) {
  quint32 flags = 0;
  if (!platform.internetConnected(flags))
    std::fputs("Sem conexão com a internet: nada foi sincronizado.\n", stderr);
  const bool sent = session.once();
  if (watch.signal() != 0)
    return watch.interruptedStatus();
  return sent ? 0 : 1;
}

} // namespace

int runHeadless(int argc, char **argv, TerminationWatch &watch) {
  const bool once = argc == 2 && std::strcmp(argv[1], "--once") == 0;
  const bool service = argc == 2 && std::strcmp(argv[1], "--service") == 0;
  if (!once && !service)
    return -1;

  QCoreApplication app(argc, argv);
  const SystemClock clock;
  const std::unique_ptr<Platform> platform = createPlatform();
  StandardOutputLog log;
  try {
    HeadlessSession session(QCoreApplication::applicationDirPath(),
                            QCoreApplication::applicationFilePath(), *platform, clock, log,
                            watch.stop());
    if (once)
      return runOnce(session, *platform, watch);
    session.startService();
    watch.whenAskedToEnd(app, [] { QCoreApplication::quit(); });
    if (watch.signal() != 0) // asked to end during start-up
      return 0;
    return QCoreApplication::exec();
  } catch (...) {
    log.append(caughtMessage());
  }
  return watch.signal() != 0 ? watch.interruptedStatus() : 1;
}

} // namespace pontelo
