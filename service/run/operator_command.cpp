#include "operator_command.h"

#include "claim_code.h"
#include "common/clock.h"
#include "common/error.h"
#include "company_store.h"
#include "config_file.h"
#include "email_address.h"
#include "log_text.h"
#include "password_hash.h"
#include "service_options.h"

#include <QCommandLineParser>
#include <QFile>
#include <grp.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace pontelo::service {
namespace {

// Run by root, the command works as the user that owns the data folder (the service's), so that
// no file it creates there (the SQLite file, its journal, the log) is one the service cannot
// write.
void becomeOwnerOf(const QString &folder) {
  umask(027);
  if (geteuid() != 0)
    return;
  struct stat status {};
  if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
    throw Error(QStringLiteral("A pasta %1 não existe.").arg(folder));
  if (status.st_uid == 0)
    return;
  if (setgroups(0, nullptr) != 0 || setgid(status.st_gid) != 0 || setuid(status.st_uid) != 0)
    throw Error(QStringLiteral("Não foi possível passar ao dono de %1.").arg(folder));
}

} // namespace

bool isOperatorCommand(const QStringList &arguments) {
  return arguments.value(1) == u"empresa";
}

int runOperatorCommand(const QStringList &given) {
  // The service's configuration file names the store; its other options are not the command's.
  const QStringList arguments = withConfigFile(
      given,
      {QStringLiteral("data"), QStringLiteral("store"), QStringLiteral("store-password-file")},
      {QStringLiteral("listen"), QStringLiteral("http-port"), QStringLiteral("https-port"),
       QStringLiteral("cert"), QStringLiteral("key"), QStringLiteral("behind-proxy"),
       QStringLiteral("ports-file"), QStringLiteral("registro"), QStringLiteral("fuso"),
       QStringLiteral("metrics-from"), QStringLiteral("reuse-port")});
  QCommandLineParser parser;
  parser.addOption({QStringLiteral("data"), QString(), QStringLiteral("pasta")});
  addStoreOptions(parser);
  if (!parser.parse(arguments))
    throw UsageError(parserMistake(parser.errorText(), parser.unknownOptionNames()));
  const QStringList words = parser.positionalArguments();
  const QString folder = parser.value(QStringLiteral("data"));
  if (words.size() != 3 || words[1] != u"adicionar" || folder.isEmpty())
    throw UsageError(QStringLiteral("o comando é: empresa adicionar EMAIL --data PASTA"
                                    " [--store URL --store-password-file ARQ] [--config ARQ]"));
  // Checked as typed: trimming first would let a line break at its end through.
  if (!isEmailAddress(words[2]))
    throw UsageError(QStringLiteral("e-mail inválido: %1")
                         .arg(QString::fromStdString(escapedLogText(words[2].toStdString()))));
  const QString email = words[2].trimmed().toLower();

  becomeOwnerOf(folder);
  const SystemClock clock;
  const StoreDatabase database(storeLocation(parser, folder));
  const QString code = newClaimCode();
  if (!openCompanyStore(database, clock)->approve(email, passwordHash(code)))
    throw Error(QStringLiteral("O dono de %1 já escolheu a senha do painel.").arg(email));
  std::cout << "Empresa aprovada: " << email.toStdString() << "\n"
            << "Código de acesso: " << code.toStdString() << "\n"
            << "No computador da loja, escreva em app.ini, na seção [config], a linha\n"
            << "  senhaPainel=" << code.toStdString() << "\n"
            << "e clique em \"Enviar dados da Empresa\": só um cadastro com este código liga a "
               "instalação à empresa.\n"
            << "No primeiro acesso ao painel o dono entra com o mesmo código no lugar da senha e "
               "escolhe a sua; o código não vale depois disso."
            << std::endl;
  return 0;
}

} // namespace pontelo::service
