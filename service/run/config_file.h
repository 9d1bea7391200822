#pragma once

#include <QString>
#include <QStringList>

namespace pontelo::service {

// The options of a configuration file (/etc/pontelo-painel/painel.conf): one "name = value" a
// line, named as on the command line without the dashes; blank lines and lines starting with #
// are skipped. Returns the arguments with the file's options put first, so that the command line
// wins, and --config taken out. Options the caller ignores are left out; any other name raises
// UsageError, as does a file that cannot be read. Flags take "sim" or "não".
QStringList withConfigFile(const QStringList &arguments, const QStringList &taken,
                           const QStringList &ignored = {}, const QStringList &flags = {});

} // namespace pontelo::service
