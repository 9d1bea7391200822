/*
 * Reads the Firebird connection settings from the BD section of Banco.ini, in a lenient and a
 * strict way. Both turn the bytes into UTF-8, parse them with IniFile and use the same fallbacks.
 * The lenient reader takes a missing or unreadable file as an empty one. The strict one checks the
 * raw bytes before parsing, and raises an error when no database path comes out.
 */
#include "settings/banco_ini.h"

#include "common/error.h"
#include "settings/ini_file.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace pontelo {
namespace {

const QString kBd = QStringLiteral("BD");

QString bancoIniIn(const QString &folder) {
  return QDir(folder).filePath(QStringLiteral("Banco.ini"));
}

bool utf16WithByteOrderMark(const QByteArray &bytes) {
  return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// The system's profile calls read a file that starts with a UTF-16 byte-order mark as UTF-16.
QByteArray asUtf8(const QByteArray &bytes) {
  if (!utf16WithByteOrderMark(bytes))
    return bytes;
  // The mark picks the byte order and is then dropped: FF FE 5B 00 becomes the single byte 5B,
  // "[".
  QStringDecoder decode(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                     : QStringDecoder::Utf16BE);
  return QString(decode(bytes.sliced(2))).toUtf8();
}

QByteArray contentsOf(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fallback stands in only for a missing key: "PORT=" gives an empty port, not 3050.
LocalDatabaseParams paramsOf(const IniFile &ini, const Defaults &defaults) {
  return LocalDatabaseParams{
      .userName = ini.readString(kBd, QStringLiteral("USER"), QStringLiteral("SYSDBA")),
      .password = ini.readString(kBd, QStringLiteral("PASS"), defaults.firebirdPassword),
      .port = ini.readString(kBd, QStringLiteral("PORT"), QStringLiteral("3050")),
      .server = ini.readString(kBd, QStringLiteral("IP"), {}),
      .database = ini.readString(kBd, QStringLiteral("Path"), {}),
  };
}

// Texts the system's profile calls would not read as lines of settings.
void refuseUnreadable(const QString &path, const QByteArray &bytes) {
  const auto refused = [&](const QString &reason) {
    return Error(QStringLiteral("O arquivo %1 não pode ser lido: %2").arg(path, reason));
  };
  // In UTF-16 "[" is 5B 00 or 00 5B, so a null byte gives away such a text without a mark; with a
  // mark null bytes are normal.
  if (!utf16WithByteOrderMark(bytes) && bytes.contains('\0'))
    throw refused(QStringLiteral("tem bytes nulos, como um texto em UTF-16 sem a marca de ordem "
                                 "de bytes (BOM) no início."));
  const QByteArray text = asUtf8(bytes);
  // IniFile splits only at LF, so "[BD]", CR, "Path=x" would be one header line with no key. A
  // single LF anywhere passes this check.
  if (text.contains('\r') && !text.contains('\n'))
    throw refused(QStringLiteral("as linhas terminam só em CR, sem LF."));
}

} // namespace

LocalDatabaseParams readBancoIni(const QString &folder, const Defaults &defaults) {
  const QString path = bancoIniIn(folder);
  return paramsOf(IniFile(path, asUtf8(contentsOf(path))), defaults);
}

LocalDatabaseParams localDatabaseSettings(const ProgramFolders &folders, const Defaults &defaults) {
  const QString path = bancoIniIn(folders.settings);
  QFile file(path);
  if (!file.exists()) {
    // With an empty search list the message still names the settings folder.
    const QStringList searched =
        folders.searched.isEmpty() ? QStringList{folders.settings} : folders.searched;
    throw Error(QStringLiteral("Banco.ini não foi encontrado; procurado em: %1.")
                    .arg(searched.join(QStringLiteral(", "))));
  }
  if (!file.open(QIODevice::ReadOnly))
    throw Error(
        QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()));
  const QByteArray bytes = file.readAll();
  refuseUnreadable(path, bytes);
  const LocalDatabaseParams params = paramsOf(IniFile(path, asUtf8(bytes)), defaults);
  // The fallback for Path is empty, so a missing key and an empty one both end here.
  if (params.database.isEmpty())
    throw Error(QStringLiteral("O arquivo %1 não informa o banco de dados: a chave Path da seção "
                               "[BD] falta ou está vazia.")
                    .arg(path));
  return params;
}

} // namespace pontelo
