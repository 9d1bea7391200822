#include "program/command_line.h"

#include "version.h"

#include <QSet>
#include <optional>

namespace pontelo {
namespace {

const QString kUsage = QStringLiteral(
    "uso: pontelo [--once | --service | --status]\n"
    "     pontelo --help | --version\n"
    "\n"
    "Sem opções, o programa fica na bandeja do sistema e sincroniza a cada N minutos.\n"
    "  --once      uma sincronização sem janela, e termina: 0 documento aceito, 1 não aceito,\n"
    "              3 aceito com uma tarefa em falha, 128+N interrompida pelo sinal N\n"
    "  --service   sincronizações automáticas sem janela, até SIGTERM ou SIGINT\n"
    "  --status    o estado das últimas sincronizações, para monitoramento:\n"
    "              0 OK, 1 alerta, 2 crítico, 3 desconhecido\n"
    "  --help      mostra este uso\n"
    "  --version   mostra a versão\n"
    "As opções do Qt (-platform, -style, -display, ...) valem para a janela.\n");

// Qt's options that take a value; the others (-reverse, -widgetcount, ...) stand alone.
const QSet<QString> kQtOptionsWithValue{QStringLiteral("-platform"),
                                        QStringLiteral("-platformpluginpath"),
                                        QStringLiteral("-platformtheme"),
                                        QStringLiteral("-plugin"),
                                        QStringLiteral("-qwindowgeometry"),
                                        QStringLiteral("-qwindowicon"),
                                        QStringLiteral("-qwindowtitle"),
                                        QStringLiteral("-display"),
                                        QStringLiteral("-geometry"),
                                        QStringLiteral("-style"),
                                        QStringLiteral("-stylesheet"),
                                        QStringLiteral("-session"),
                                        QStringLiteral("-name"),
                                        QStringLiteral("-title"),
                                        QStringLiteral("-visual"),
                                        QStringLiteral("-qmljsdebugger")};
// Spelled with one dash, the form to which parseCommandLine reduces an argument before looking it
// up.
const QSet<QString> kQtFlags{QStringLiteral("-reverse"), QStringLiteral("-widgetcount"),
                             QStringLiteral("-nograb"), QStringLiteral("-dograb"),
                             QStringLiteral("-sync")};

// Matches the exact two-dash spelling only: "-once" names no mode, and as Qt has no such option
// either, it ends as an unknown option.
std::optional<RunMode> modeOf(const QString &argument) {
  if (argument == u"--once")
    return RunMode::Once;
  if (argument == u"--service")
    return RunMode::Service;
  if (argument == u"--status")
    return RunMode::Status;
  return std::nullopt;
}

// The mistake and where the usage is, as command-line programs answer: the usage itself would bury
// the one line that matters.
CommandLineAnswer usageError(const QString &what, const QStringList &arguments) {
  return CommandLineAnswer{.exitStatus = arguments.contains(QStringLiteral("--status")) ? 3 : 2,
                           .standardOutput = {},
                           .standardError =
                               QStringLiteral("pontelo: ") + what +
                               QStringLiteral("\nUse 'pontelo --help' para ver as opções.\n")};
}

} // namespace

std::variant<RunMode, CommandLineAnswer> parseCommandLine(const QStringList &arguments) {
  std::optional<RunMode> mode;
  bool help = false;
  bool version = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString &argument = arguments[i];
    // Qt also reads its options written with two dashes and with "=value".
    const QString qtName = argument.startsWith(u"--") ? argument.mid(1) : argument;
    if (argument == u"--help" || argument == u"-h") {
      help = true;
    } else if (argument == u"--version") {
      version = true;
    } else if (const std::optional<RunMode> named = modeOf(argument)) {
      // Repeating a mode is harmless: "--once --once" passes, while "--once --service" is refused.
      if (mode && *mode != *named)
        return usageError(QStringLiteral("escolha um só modo"), arguments);
      mode = named;
    } else if (kQtOptionsWithValue.contains(qtName.section(u'=', 0, 0))) {
      // Without "=", the value is the next argument, and the increment skips it unread: in "-title
      // --help", --help is the title and asks for no usage. With "-style" last, the index reaches
      // the size and the value is missing. "--style=fusion" carries its own value, so nothing is
      // skipped.
      if (!qtName.contains(u'=') && ++i == arguments.size())
        return usageError(QStringLiteral("falta o valor de %1").arg(argument), arguments);
    } else if (!kQtFlags.contains(qtName)) {
      return usageError(argument.startsWith(u'-')
                            ? QStringLiteral("opção desconhecida: %1").arg(argument)
                            : QStringLiteral("argumento inesperado: %1").arg(argument),
                        arguments);
    }
  }
  // Help wins over version, and both win over a mode: "--once --version" prints the version and
  // synchronizes nothing. A usage error has already returned by now, so "--help --bogus" gives 2,
  // not 0.
  if (help)
    return CommandLineAnswer{.exitStatus = 0, .standardOutput = kUsage, .standardError = {}};
  if (version)
    return CommandLineAnswer{.exitStatus = 0,
                             .standardOutput = QStringLiteral("pontelo " PONTELO_VERSION_TEXT "\n"),
                             .standardError = {}};
  // No mode named, as with an empty list or Qt options alone, means the tray.
  return mode.value_or(RunMode::Tray);
}

} // namespace pontelo
