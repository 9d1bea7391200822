#include "program/command_line.h"
#include "program/headless.h"
#include "program/termination_watch.h"
#include "program/window_program.h"

#include <cstdio>

namespace {

// The arguments as the system gave them, before Qt is there to read them.
QStringList argumentsOf(int argc, char **argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

} // namespace

// The program as a person, the desktop and the service manager start it: it answers its command
// line and runs the modes without a window itself; the tray is the window program, which takes
// its place.
int main(int argc, char **argv) {
  const auto parsed = pontelo::parseCommandLine(argumentsOf(argc, argv));
  if (const auto *answer = std::get_if<pontelo::CommandLineAnswer>(&parsed)) {
    std::fputs(answer->standardOutput.toLocal8Bit().constData(), stdout);
    std::fputs(answer->standardError.toLocal8Bit().constData(), stderr);
    return answer->exitStatus;
  }
  const pontelo::RunMode mode = std::get<pontelo::RunMode>(parsed);
  // Before the signal watch, whose blocked signals the window program would inherit.
  if (mode == pontelo::RunMode::Tray)
    return pontelo::startWindowProgram(argc, argv);
  pontelo::TerminationWatch watch(pontelo::kEndGrace);
  return pontelo::runHeadless(mode, argc, argv, watch);
}
