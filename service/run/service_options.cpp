/*
 * Turns the command line, merged with an optional configuration file, into one checked
 * ServiceOptions value. parseOptions drives it: the merged arguments go through a
 * QCommandLineParser, small helpers convert or refuse each value, and the checks that span several
 * options follow. Mistakes found here leave as UsageError, which serviceMain answers with a hint
 * to the usage text and status 2. The helpers take what they need from the parser, so the options
 * have to be declared and parsed before one is called. The store options are kept apart from the
 * rest so that another parser can declare and read them the same way.
 */
#include "service_options.h"

#include "common/error.h"
#include "config_file.h"
#include "email_address.h"
#include "loopback_address.h"

#include <QCommandLineParser>
#include <QUrl>
#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>

namespace pontelo::service {
namespace {

const QString kUsage = QStringLiteral(
    "uso: dashboard-service --data PASTA [--listen ENDEREÇO]... [--http-port N]\n"
    "                       [--https-port N --cert ARQ --key ARQ] [--behind-proxy ENDEREÇO]\n"
    "                       [--ports-file ARQ] [--registro aprovado|aberto] [--fuso ZONA]\n"
    "                       [--cadastros-por-endereco N] [--cadastros-por-hora N]\n"
    "                       [--metrics-from ENDEREÇO] [--config ARQ] [--reuse-port]\n"
    "                       [--smtp URL --smtp-from ENDEREÇO --painel-url URL\n"
    "                        [--smtp-password-file ARQ] [--smtp-ca ARQ]]\n"
    "                       [--store mariadb://USUÁRIO@SERVIDOR:PORTA[,...]/BANCO\n"
    "                        --store-password-file ARQ]\n"
    "       dashboard-service empresa adicionar EMAIL --data PASTA [--store ... ]\n"
    "Atende em 127.0.0.1 a menos que --listen diga outros endereços (IPv4 ou IPv6, um por\n"
    "--listen); porta 0 (padrão) escolhe uma porta livre. Com --behind-proxy, os cabeçalhos\n"
    "X-Forwarded-For e X-Forwarded-Proto valem só quando vêm desse endereço.\n"
    "--registro aprovado (padrão fora de 127.0.0.1 ou com --behind-proxy): só cadastra\n"
    "e-mails adicionados com \"empresa adicionar\"; --registro aberto (padrão em 127.0.0.1):\n"
    "o primeiro programa a cadastrar um e-mail fica com ele; cria no máximo\n"
    "--cadastros-por-endereco (padrão 10) empresas novas por hora de um mesmo endereço e\n"
    "--cadastros-por-hora (padrão 100) ao todo.\n"
    "Sem --store tudo fica num arquivo SQLite em PASTA; com --store, num banco MariaDB que\n"
    "vários processos do serviço compartilham (a senha só num arquivo, nunca na linha).\n"
    "Vários servidores, os nós de um cluster Galera: cada processo usa um e passa ao\n"
    "seguinte quando ele cai ou sai do componente primário.\n"
    "GET /saude responde 200 enquanto o banco responde; GET /metrics (formato do Prometheus)\n"
    "só para clientes em 127.0.0.1 ou no endereço de --metrics-from.\n"
    "--fuso: o fuso horário das lojas cujo dono não escolheu outro no painel (padrão\n"
    "America/Sao_Paulo); o fuso de cada loja decide o dia de cada envio e o \"hoje\" do\n"
    "painel.\n"
    "--config ARQ lê opções de um arquivo, uma \"nome = valor\" por linha (os nomes das\n"
    "opções, sem os traços); a linha de comando vale sobre o arquivo.\n"
    "--reuse-port: vários processos desta máquina atendem na mesma porta (SO_REUSEPORT),\n"
    "o sistema reparte as conexões entre eles; todos com o mesmo --store.\n"
    "--smtp smtps://SERVIDOR:PORTA (ou smtp:// com STARTTLS, obrigatório fora de 127.0.0.1;\n"
    "um usuário na URL entra com a senha de --smtp-password-file): o painel oferece aos donos\n"
    "o aviso de loja parada e o resumo do dia por e-mail, enviados de --smtp-from, com links\n"
    "para --painel-url; --smtp-ca: a autoridade que assina o certificado do servidor.");

// The fallback is returned unchecked when the option is absent. A given value must be a whole int:
// text, an empty value or a number too large for int clears ok, while "-1" converts well and is
// caught by the sign test. Zero is accepted.
int count(const QCommandLineParser &parser, const QString &name, int fallback) {
  if (!parser.isSet(name))
    return fallback;
  bool ok = false;
  const int value = parser.value(name).toInt(&ok);
  if (!ok || value < 0)
    throw UsageError(QStringLiteral("--%1 pede um número inteiro, 0 ou mais.").arg(name));
  return value;
}

// Absent and an explicit 0 give the same result, so a caller that must tell them apart asks
// parser.isSet, as parseOptions does for https-port. 65535 passes and 65536 is refused.
int port(const QCommandLineParser &parser, const QString &name) {
  if (!parser.isSet(name))
    return 0;
  bool ok = false;
  const int value = parser.value(name).toInt(&ok);
  if (!ok || value < 0 || value > 65535)
    throw UsageError(QStringLiteral("Porta inválida em --%1.").arg(name));
  return value;
}

// The address as the service prints a peer's, so that the two compare as text; empty when the
// text is not an IP address.
QString canonical(const QString &address) {
  // Sized for IPv6, so the shorter IPv4 form fits in the same buffer; text has room for the
  // longest printed form of either family.
  in6_addr binary{};
  char text[INET6_ADDRSTRLEN] = {};
  const QByteArray given = address.toLatin1();
  // Parsing and printing again gives each address one spelling: "0:0:0:0:0:0:0:1" fails as IPv4,
  // parses as IPv6 and comes back as "::1". Host names and short forms such as "127.1" match
  // neither family.
  for (const int family : {AF_INET, AF_INET6})
    if (inet_pton(family, given.constData(), &binary) == 1 &&
        inet_ntop(family, &binary, text, sizeof text))
      return QString::fromLatin1(text);
  return {};
}

// An empty result means the operator did not choose. The default can't be settled here because it
// depends on the listen addresses and the proxy, so registrationMode() works it out later. The two
// words are matched exactly, case included.
std::optional<RegistrationMode> registration(const QCommandLineParser &parser) {
  if (!parser.isSet(QStringLiteral("registro")))
    return std::nullopt;
  const QString value = parser.value(QStringLiteral("registro"));
  if (value == u"aprovado")
    return RegistrationMode::Approval;
  if (value == u"aberto")
    return RegistrationMode::Open;
  throw UsageError(QStringLiteral("--registro é aprovado ou aberto."));
}

// The id is looked up before the zone is built because QTimeZone accepts an unknown id without an
// error and merely yields an invalid zone.
QTimeZone shopZone(const QCommandLineParser &parser, const QTimeZone &fallback) {
  if (!parser.isSet(QStringLiteral("fuso")))
    return fallback;
  const QByteArray id = parser.value(QStringLiteral("fuso")).toUtf8();
  if (!QTimeZone::isTimeZoneIdAvailable(id))
    throw UsageError(QStringLiteral("fuso horário desconhecido: %1").arg(QString::fromUtf8(id)));
  return QTimeZone(id);
}

// The page's address, without a trailing slash: links are written after it.
QString pageUrl(const QCommandLineParser &parser) {
  const QString given = parser.value(QStringLiteral("painel-url"));
  // Strict mode makes a malformed address invalid; the default tolerant mode would try to repair
  // it and let a typing mistake through.
  const QUrl url(given, QUrl::StrictMode);
  // A path is allowed, but a query or fragment is not: whatever is written after the address would
  // become part of it instead of extending the path.
  if (given.isEmpty() || hasControlCharacters(given) || !url.isValid() || url.host().isEmpty() ||
      (url.scheme() != u"https" && url.scheme() != u"http") || url.hasQuery() || url.hasFragment())
    throw UsageError(QStringLiteral("--smtp pede --painel-url com o endereço do painel como os "
                                    "donos o abrem (https://painel.exemplo.com.br)."));
  QString text = url.toString(QUrl::FullyEncoded);
  while (text.endsWith(u'/'))
    text.chop(1);
  return text;
}

// An empty result means no e-mail at all, and parseOptions then skips pageUrl too. The dependent
// options are refused without --smtp rather than ignored, so a forgotten server shows at start.
std::optional<SmtpServer> smtpServer(const QCommandLineParser &parser) {
  for (const char *needing : {"smtp-from", "smtp-password-file", "smtp-ca", "painel-url"})
    if (parser.isSet(QLatin1String(needing)) && !parser.isSet(QStringLiteral("smtp")))
      throw UsageError(QStringLiteral("--%1 pede --smtp.").arg(QLatin1String(needing)));
  if (!parser.isSet(QStringLiteral("smtp")))
    return std::nullopt;
  SmtpServer server;
  server.url = parser.value(QStringLiteral("smtp"));
  const QUrl url(server.url, QUrl::StrictMode);
  if (hasControlCharacters(server.url) || !url.isValid() || url.host().isEmpty() ||
      (url.scheme() != u"smtps" && url.scheme() != u"smtp"))
    throw UsageError(QStringLiteral("--smtp pede smtps://SERVIDOR:PORTA ou smtp://SERVIDOR:PORTA "
                                    "(com STARTTLS)."));
  // Only the password is refused; a user name may stay in the URL. Command-line arguments can be
  // read from the system's process list, which a password file avoids.
  if (!url.password().isEmpty())
    throw UsageError(QStringLiteral("A senha do servidor de e-mail vai em --smtp-password-file, "
                                    "nunca na linha de comando."));
  // A missing --smtp-from arrives as an empty string and meets the same check as a mistyped one.
  server.from = parser.value(QStringLiteral("smtp-from"));
  if (!isEmailAddress(server.from))
    throw UsageError(QStringLiteral("--smtp pede --smtp-from com o endereço de onde os e-mails "
                                    "saem."));
  if (parser.isSet(QStringLiteral("smtp-password-file"))) {
    // The failure is raised again as UsageError so that serviceMain ends with status 2 and the
    // usage hint, not with status 1 as for other errors.
    try {
      server.password = readPasswordFile(parser.value(QStringLiteral("smtp-password-file")),
                                         "smtp-password-file");
    } catch (const Error &e) {
      throw UsageError(e.message());
    }
  }
  server.authority = parser.value(QStringLiteral("smtp-ca"));
  return server;
}

} // namespace

// Must run on a parser before it parses and before storeLocation reads it, since
// QCommandLineParser knows only declared options. The third string names the value, which is what
// makes an option take one; descriptions stay empty because the help text is kUsage.
void addStoreOptions(QCommandLineParser &parser) {
  parser.addOptions({
      {QStringLiteral("store"), QString(), QStringLiteral("url")},
      {QStringLiteral("store-password-file"), QString(), QStringLiteral("arquivo")},
  });
}

// Without --store the data folder decides the place, so the caller passes one already known to be
// set. A password file alone is a mistake, though an empty value for it counts as not given.
StoreLocation storeLocation(const QCommandLineParser &parser, const QString &dataFolder) {
  const QString passwordFile = parser.value(QStringLiteral("store-password-file"));
  if (!parser.isSet(QStringLiteral("store"))) {
    if (!passwordFile.isEmpty())
      throw UsageError(QStringLiteral("--store-password-file pede --store."));
    return StoreLocation::sqlite(dataFolder);
  }
  const QString url = parser.value(QStringLiteral("store"));
  if (QUrl(url).password().size() > 0)
    throw UsageError(QStringLiteral("A senha do banco vai em --store-password-file, nunca na linha "
                                    "de comando."));
  // UsageError derives from Error, so its handler has to come first to let it through unchanged;
  // other errors are converted, keeping their message. Without a password file the password passed
  // on is empty.
  try {
    return StoreLocation::mariadb(url, passwordFile.isEmpty() ? QString()
                                                              : readPasswordFile(passwordFile));
  } catch (const UsageError &) {
    throw;
  } catch (const Error &e) {
    throw UsageError(e.message());
  }
}

QString serviceUsage() {
  return kUsage;
}

// Unknown options win over the parser's text, and only the first is named, so the operator sees
// one mistake at a time.
QString parserMistake(const QString &errorText, const QStringList &unknownOptions) {
  if (!unknownOptions.isEmpty())
    return QStringLiteral("opção desconhecida: --%1").arg(unknownOptions.first());
  // The parser's own text names the option between quotes: "Missing value after '--data'."
  const qsizetype open = errorText.indexOf(u'\'');
  // In "Missing value after '--data'." the quotes stand at 20 and 27, so the six characters
  // between them, "--data", are taken. With no quote open is -1, this search starts at 0 and also
  // finds nothing, and the parser's text is returned as it is.
  const qsizetype close = errorText.indexOf(u'\'', open + 1);
  if (open >= 0 && close > open)
    return QStringLiteral("falta o valor de %1").arg(errorText.mid(open + 1, close - open - 1));
  return errorText;
}

bool ServiceOptions::reachableFromNetwork() const {
  return !behindProxy.isEmpty() ||
         std::any_of(listen.begin(), listen.end(), [](const QString &a) { return !isLoopback(a); });
}

// Open registration trusts the first program to post for an e-mail; that is sound only while the
// shop's own machines alone reach the service.
RegistrationMode ServiceOptions::registrationMode() const {
  // An explicit choice wins over the default, even open registration on a network address.
  if (registration)
    return *registration;
  return reachableFromNetwork() ? RegistrationMode::Approval : RegistrationMode::Open;
}

ServiceOptions parseOptions(const QStringList &given) {
  // --config is not declared on the parser below, so it has to be gone from the list returned
  // here, or the parser would refuse it as unknown. reuse-port stands in a list of its own because
  // it is a switch without a value.
  const QStringList arguments = withConfigFile(given,
                                               {QStringLiteral("data"),
                                                QStringLiteral("listen"),
                                                QStringLiteral("http-port"),
                                                QStringLiteral("https-port"),
                                                QStringLiteral("cert"),
                                                QStringLiteral("key"),
                                                QStringLiteral("behind-proxy"),
                                                QStringLiteral("ports-file"),
                                                QStringLiteral("registro"),
                                                QStringLiteral("cadastros-por-endereco"),
                                                QStringLiteral("cadastros-por-hora"),
                                                QStringLiteral("fuso"),
                                                QStringLiteral("metrics-from"),
                                                QStringLiteral("store"),
                                                QStringLiteral("store-password-file"),
                                                QStringLiteral("smtp"),
                                                QStringLiteral("smtp-from"),
                                                QStringLiteral("smtp-password-file"),
                                                QStringLiteral("smtp-ca"),
                                                QStringLiteral("painel-url")},
                                               {}, {QStringLiteral("reuse-port")});
  QCommandLineParser parser;
  parser.addOptions({
      {QStringLiteral("data"), QString(), QStringLiteral("pasta")},
      {QStringLiteral("listen"), QString(), QStringLiteral("endereço")},
      {QStringLiteral("http-port"), QString(), QStringLiteral("porta")},
      {QStringLiteral("https-port"), QString(), QStringLiteral("porta")},
      {QStringLiteral("cert"), QString(), QStringLiteral("arquivo")},
      {QStringLiteral("key"), QString(), QStringLiteral("arquivo")},
      {QStringLiteral("behind-proxy"), QString(), QStringLiteral("endereço")},
      {QStringLiteral("ports-file"), QString(), QStringLiteral("arquivo")},
      {QStringLiteral("registro"), QString(), QStringLiteral("modo")},
      {QStringLiteral("cadastros-por-endereco"), QString(), QStringLiteral("n")},
      {QStringLiteral("cadastros-por-hora"), QString(), QStringLiteral("n")},
      {QStringLiteral("metrics-from"), QString(), QStringLiteral("endereço")},
      {QStringLiteral("reuse-port"), QString()},
      {QStringLiteral("fuso"), QString(), QStringLiteral("zona")},
      {QStringLiteral("smtp"), QString(), QStringLiteral("url")},
      {QStringLiteral("smtp-from"), QString(), QStringLiteral("endereço")},
      {QStringLiteral("smtp-password-file"), QString(), QStringLiteral("arquivo")},
      {QStringLiteral("smtp-ca"), QString(), QStringLiteral("arquivo")},
      {QStringLiteral("painel-url"), QString(), QStringLiteral("url")},
  });
  addStoreOptions(parser);
  // parse() reports failure to the caller, where process() would print its own message and end the
  // program.
  if (!parser.parse(arguments))
    throw UsageError(parserMistake(parser.errorText(), parser.unknownOptionNames()));
  // Operator commands, which do take bare words, have already branched off in serviceMain, so a
  // word left over here is a mistake.
  if (!parser.positionalArguments().isEmpty())
    throw UsageError(
        QStringLiteral("argumento inesperado: %1").arg(parser.positionalArguments().first()));

  ServiceOptions options;
  options.dataFolder = parser.value(QStringLiteral("data"));
  if (parser.isSet(QStringLiteral("listen")))
    options.listen = parser.values(QStringLiteral("listen"));
  options.httpPort = port(parser, QStringLiteral("http-port"));
  options.httpsPort = port(parser, QStringLiteral("https-port"));
  options.certificate = parser.value(QStringLiteral("cert"));
  options.privateKey = parser.value(QStringLiteral("key"));
  options.behindProxy = parser.value(QStringLiteral("behind-proxy"));
  options.portsFile = parser.value(QStringLiteral("ports-file"));
  options.registration = registration(parser);
  // The present limits serve as fallbacks and are read before the assignment, so giving one option
  // leaves the other at its default. The order follows the fields: per address, then in all.
  options.newCompanies = {
      count(parser, QStringLiteral("cadastros-por-endereco"), options.newCompanies.perAddress),
      count(parser, QStringLiteral("cadastros-por-hora"), options.newCompanies.inAll)};
  options.shopZone = shopZone(parser, options.shopZone);
  // Checked before storeLocation, which builds the SQLite location from this folder.
  if (options.dataFolder.isEmpty())
    throw UsageError(QStringLiteral("Falta --data."));
  options.store = storeLocation(parser, options.dataFolder);
  options.reusePort = parser.isSet(QStringLiteral("reuse-port"));
  // Each address is rewritten in place through the reference; the copy keeps what the operator
  // typed for the message, since the address is already empty when the check fails.
  for (QString &address : options.listen) {
    const QString given = address;
    if ((address = canonical(given)).isEmpty())
      throw UsageError(QStringLiteral("--listen %1 não é um endereço IP.").arg(given));
  }
  if (!options.behindProxy.isEmpty()) {
    const QString given = options.behindProxy;
    if ((options.behindProxy = canonical(given)).isEmpty())
      throw UsageError(QStringLiteral("--behind-proxy %1 não é um endereço IP.").arg(given));
  }
  // Tested with isSet, so an explicitly empty value is refused here, while an empty --behind-proxy
  // means no proxy.
  if (parser.isSet(QStringLiteral("metrics-from"))) {
    const QString given = parser.value(QStringLiteral("metrics-from"));
    if ((options.metricsFrom = canonical(given)).isEmpty())
      throw UsageError(QStringLiteral("--metrics-from %1 não é um endereço IP.").arg(given));
  }
  // The two tests differ exactly when one file is given without the other; both or neither pass.
  if (options.certificate.isEmpty() != options.privateKey.isEmpty())
    throw UsageError(QStringLiteral("--cert e --key andam juntos."));
  // Asks whether the option was given, not its value: --https-port 0 is a request for HTTPS on a
  // free port and still needs the certificate and key.
  if (parser.isSet(QStringLiteral("https-port")) && !options.https())
    throw UsageError(QStringLiteral("--https-port pede --cert e --key."));
  options.smtp = smtpServer(parser);
  if (options.smtp)
    options.pageUrl = pageUrl(parser);
  return options;
}

} // namespace pontelo::service
