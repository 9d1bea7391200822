/*
 * Turns the command line into GenOptions in two passes. The first gathers name and value pairs
 * into a map and the second checks them and fills in defaults. Every fault is thrown as an Error
 * whose text ends with the usage.
 */
#include "gendata_options.h"

#include "common/error.h"

#include <QMap>

namespace pontelo::gendata {

QString usage() {
  return QStringLiteral(
      "uso: pontelo-gendata --database <arquivo> [--size small|large] [--today AAAA-MM-DD]\n"
      "                     [--years <anos de histórico, 1 a 10>]\n"
      "                     [--server <host> [--port <porta>] [--user <usuario>]\n"
      "                      [--password <senha>]]\n"
      "Preenche um banco recém-criado com dados de exemplo datados a partir de hoje.\n"
      "Sem --server o arquivo é aberto no próprio processo.");
}

GenOptions parseGenOptions(const QStringList &arguments, const QDate &today) {
  const auto fail = [](const QString &why) { return Error(why + u'\n' + usage()); };
  static const QStringList known = {"--database", "--size", "--today",    "--server",
                                    "--port",     "--user", "--password", "--years"};
  QMap<QString, QString> values;
  // Options come strictly in pairs, so the word after a name is taken as its value even if it
  // looks like an option: "--database --size" names a database called "--size".
  for (qsizetype i = 0; i < arguments.size(); i += 2) {
    const QString &name = arguments[i];
    if (!known.contains(name))
      throw fail(QStringLiteral("Opção desconhecida: %1").arg(name));
    if (i + 1 >= arguments.size())
      throw fail(QStringLiteral("Falta o valor de %1").arg(name));
    // A repeated option replaces the earlier value, so the last one wins.
    values.insert(name, arguments[i + 1]);
  }

  GenOptions options;
  const QString size = values.value(QStringLiteral("--size"), QStringLiteral("small"));
  if (size == QLatin1String("large"))
    options.size = DataSize::Large;
  else if (size != QLatin1String("small"))
    throw fail(QStringLiteral("Tamanho inválido: %1").arg(size));

  options.today = today;
  if (values.contains(QStringLiteral("--today"))) {
    // Impossible dates such as 2023-02-30 come back invalid and are refused just below.
    options.today = QDate::fromString(values.value(QStringLiteral("--today")), Qt::ISODate);
    if (!options.today.isValid())
      throw fail(QStringLiteral("Data inválida: %1").arg(values.value(QStringLiteral("--today"))));
  }

  if (values.contains(QStringLiteral("--years"))) {
    bool number = false;
    options.years = values.value(QStringLiteral("--years")).toInt(&number);
    if (!number || options.years < 1 || options.years > 10)
      throw fail(QStringLiteral("Anos inválidos: %1").arg(values.value(QStringLiteral("--years"))));
  }

  // Values not given on the command line stay empty, apart from the user and the port, which have
  // defaults.
  options.database = LocalDatabaseParams{
      .userName = values.value(QStringLiteral("--user"), QStringLiteral("SYSDBA")),
      .password = values.value(QStringLiteral("--password")),
      .port = values.value(QStringLiteral("--port"), QStringLiteral("3050")),
      .server = values.value(QStringLiteral("--server")),
      .database = values.value(QStringLiteral("--database")),
  };
  // Catches both a missing option and an empty value.
  if (options.database.database.isEmpty())
    throw fail(QStringLiteral("Falta --database"));
  return options;
}

} // namespace pontelo::gendata
