/*
 * Turns configuration files into command-line arguments and merges them with those given.
 * withConfigFile() takes each --config out and has fileArguments() translate its file, line by
 * line, into the form the option parser reads; a line it cannot accept raises UsageError with its
 * number.
 */
#include "config_file.h"

#include "service_options.h"

#include <QFile>

namespace pontelo::service {
namespace {

const QString kOption = QStringLiteral("--config");

QStringList fileArguments(const QString &path, const QStringList &taken, const QStringList &ignored,
                          const QStringList &flags) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw UsageError(QStringLiteral("Não foi possível ler a configuração %1: %2. Confira o arquivo "
                                    "e as permissões do usuário do serviço, ou indique outro com "
                                    "--config.")
                         .arg(path, file.errorString()));
  // A configuration is a few lines; a larger file is not one.
  const QByteArray text = file.read(64 * 1024);
  QStringList arguments;
  int number = 0;
  for (const QString &raw : QString::fromUtf8(text).split(u'\n')) {
    // Skipped lines count too, so the number in an error matches the file.
    ++number;
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(u'#'))
      continue;
    // Only the first equals sign splits, so a value may contain others. Without one, left(-1)
    // returns the whole line, hence the separate test for a negative index.
    const qsizetype equals = line.indexOf(u'=');
    const QString name = line.left(equals).trimmed();
    if (equals < 0 || name.isEmpty())
      throw UsageError(
          QStringLiteral("%1, linha %2: falta \"nome = valor\".").arg(path).arg(number));
    const QString value = line.mid(equals + 1).trimmed();
    // Comes before the other checks, so an ignored option's value is not looked at.
    if (ignored.contains(name))
      continue;
    if (flags.contains(name)) {
      if (value != u"sim" && value != u"não")
        throw UsageError(
            QStringLiteral("%1, linha %2: %3 é sim ou não.").arg(path).arg(number).arg(name));
      // A flag is passed by its presence alone; "não" adds nothing.
      if (value == u"sim")
        arguments << QStringLiteral("--") + name;
      continue;
    }
    if (!taken.contains(name))
      throw UsageError(
          QStringLiteral("%1, linha %2: opção desconhecida: %3").arg(path).arg(number).arg(name));
    arguments << QStringLiteral("--") + name << value;
  }
  return arguments;
}

} // namespace

QStringList withConfigFile(const QStringList &arguments, const QStringList &taken,
                           const QStringList &ignored, const QStringList &flags) {
  QStringList rest;
  QStringList fromFiles;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == kOption) {
      if (i + 1 >= arguments.size())
        throw UsageError(QStringLiteral("falta o valor de --config"));
      fromFiles += fileArguments(arguments[++i], taken, ignored, flags);
    } else if (arguments[i].startsWith(kOption + u'=')) {
      fromFiles += fileArguments(arguments[i].mid(kOption.size() + 1), taken, ignored, flags);
    } else {
      rest << arguments[i];
    }
  }
  if (rest.isEmpty())
    return fromFiles;
  // The program's name stays first. With data = /b in the file, "svc --data /a" becomes "svc
  // --data /b --data /a", and QCommandLineParser::value() returns the last one, /a.
  return QStringList{rest.first()} + fromFiles + rest.mid(1);
}

} // namespace pontelo::service
