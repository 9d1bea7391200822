// Banco.ini from any editor: whatever bytes it holds give the database settings or an Error that
// names the file, and a plain Path line is read as written.
#include "settings/banco_ini.h"
#include "common/error.h"
#include "property.h"
#include "settings/defaults.h"
#include "settings/program_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace pontelo;
  using pontelo::fuzz::require;
  static const Defaults defaults = Defaults::load(QStringLiteral(PONTELO_SOURCE_DIR));
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  const QString path = pontelo::fuzz::scratchFile(QStringLiteral("Banco.ini"), bytes);
  const QString folder = QFileInfo(path).absolutePath();
  const ProgramFolders folders{
      .settings = folder, .defaults = QStringLiteral(PONTELO_SOURCE_DIR), .searched = {}};
  try {
    const LocalDatabaseParams params = localDatabaseSettings(folders, defaults);
    require(!params.database.isEmpty(), "settings without a database are an error");
  } catch (const Error &e) {
    require(e.message().contains(QStringLiteral("Banco.ini")), "the error names Banco.ini",
            e.message());
  }

  // The same bytes behind a plain section and Path line
  // read as that path.
  QByteArray line = bytes;
  line.replace('\r', ' ').replace('\n', ' ').replace('\0', ' ');
  const QString expected = QString::fromUtf8(line).trimmed();
  if (!expected.isEmpty() && !line.contains('"') && !line.contains('\'') &&
      QString::fromUtf8(line).toUtf8() == line) {
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file opens");
    file.write("[BD]\r\nPath=" + line + "\r\n");
    file.close();
    require(readBancoIni(folder, defaults).database == expected, "a Path line reads as written",
            expected);
  }
  return 0;
}
