/*
 * Turns the command line into ServiceOptions, or throws an Error that ends with the usage text.
 * Syntax is checked first, then the values are copied, and last come the rules that tie options
 * together, since these read the filled structure.
 */
#include "service_options.h"

#include "common/error.h"

#include <QCommandLineParser>

namespace pontelo::service {
namespace {

const QString kUsage = QStringLiteral(
    "uso: dashboard-service --data PASTA [--http-port N] [--https-port N --cert ARQ --key ARQ]\n"
    "                       [--ports-file ARQ] [--test-paths]\n"
    "Atende em 127.0.0.1; porta 0 (padrão) escolhe uma porta livre.");

// An option left out gives 0, the same as an explicit 0. Text that is not a number clears ok, and
// 65536 is already out of range.
int port(const QCommandLineParser &parser, const QString &name) {
  if (!parser.isSet(name))
    return 0;
  bool ok = false;
  const int value = parser.value(name).toInt(&ok);
  if (!ok || value < 0 || value > 65535)
    throw Error(QStringLiteral("Porta inválida em --%1.\n").arg(name) + kUsage);
  return value;
}

} // namespace

ServiceOptions parseOptions(const QStringList &arguments) {
  QCommandLineParser parser;
  parser.addOptions({
      {QStringLiteral("data"), QString(), QStringLiteral("pasta")},
      {QStringLiteral("http-port"), QString(), QStringLiteral("porta")},
      {QStringLiteral("https-port"), QString(), QStringLiteral("porta")},
      {QStringLiteral("cert"), QString(), QStringLiteral("arquivo")},
      {QStringLiteral("key"), QString(), QStringLiteral("arquivo")},
      {QStringLiteral("ports-file"), QString(), QStringLiteral("arquivo")},
      {QStringLiteral("test-paths"), QString()},
  });
  // parse() reports a mistake by returning false, where process() would print it and exit, so the
  // caller decides what happens.
  if (!parser.parse(arguments))
    throw Error(parser.errorText() + u'\n' + kUsage);
  if (!parser.positionalArguments().isEmpty())
    throw Error(kUsage);

  ServiceOptions options;
  options.dataFolder = parser.value(QStringLiteral("data"));
  options.httpPort = port(parser, QStringLiteral("http-port"));
  options.httpsPort = port(parser, QStringLiteral("https-port"));
  options.certificate = parser.value(QStringLiteral("cert"));
  options.privateKey = parser.value(QStringLiteral("key"));
  options.portsFile = parser.value(QStringLiteral("ports-file"));
  options.testPaths = parser.isSet(QStringLiteral("test-paths"));
  if (options.dataFolder.isEmpty())
    throw Error(QStringLiteral("Falta --data.\n") + kUsage);
  // Comparing the two emptiness tests rejects exactly one file given; both or neither pass.
  if (options.certificate.isEmpty() != options.privateKey.isEmpty())
    throw Error(QStringLiteral("--cert e --key andam juntos.\n") + kUsage);
  // Tests whether the option was given, not its value, so "--https-port 0" without a certificate
  // is refused too.
  if (parser.isSet(QStringLiteral("https-port")) && !options.https())
    throw Error(QStringLiteral("--https-port pede --cert e --key.\n") + kUsage);
  return options;
}

} // namespace pontelo::service
