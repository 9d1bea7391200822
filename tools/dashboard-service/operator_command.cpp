/*
 * Approves a company's e-mail from the command line. The words and the address are checked before
 * the database is opened; then a new claim code is made, its hash goes to the store and the code
 * itself is printed. Failures leave as exceptions, so the only value returned is 0.
 */
#include "operator_command.h"

#include "claim_code.h"
#include "common/clock.h"
#include "common/error.h"
#include "company_store.h"
#include "email_address.h"
#include "password_hash.h"
#include "service_options.h"

#include <QCommandLineParser>
#include <iostream>

namespace pontelo::service {
bool isOperatorCommand(const QStringList &arguments) {
  // Index 0 is the program's name; value() gives an empty string when there is no index 1, so a
  // bare start is simply not a command.
  return arguments.value(1) == u"empresa";
}

int runOperatorCommand(const QStringList &arguments) {
  QCommandLineParser parser;
  parser.addOption({QStringLiteral("data"), QString(), QStringLiteral("pasta")});
  addStoreOptions(parser);
  if (!parser.parse(arguments))
    throw UsageError(parserMistake(parser.errorText(), parser.unknownOptionNames()));
  const QStringList words = parser.positionalArguments();
  const QString folder = parser.value(QStringLiteral("data"));
  // The size is tested first, which keeps words[1] and words[2] in range.
  if (words.size() != 3 || words[1] != u"adicionar" || folder.isEmpty())
    throw UsageError(QStringLiteral("o comando é: empresa adicionar EMAIL --data PASTA"
                                    " [--store URL --store-password-file ARQ]"));
  const QString email = words[2].trimmed().toLower();
  if (!isEmailAddress(email))
    throw UsageError(QStringLiteral("e-mail inválido: %1").arg(email));

  const SystemClock clock;
  const StoreDatabase database(storeLocation(parser, folder));
  CompanyStore store(database, clock);
  const QString code = newClaimCode();
  // A refusal throws before the printing below, so a code that was not stored is never shown.
  if (!store.approve(email, passwordHash(code)))
    throw Error(QStringLiteral("O dono de %1 já escolheu a senha do painel.").arg(email));
  std::cout << "Empresa aprovada: " << email.toStdString() << "\n"
            << "Código de acesso: " << code.toStdString() << "\n"
            << "No primeiro acesso ao painel o dono entra com este código no lugar da senha e "
               "escolhe a sua; o código não vale depois disso."
            << std::endl;
  return 0;
}

} // namespace pontelo::service
