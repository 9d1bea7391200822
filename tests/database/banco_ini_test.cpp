/*
 * Checks how the connection settings are read from Banco.ini, writing each case's bytes to a fresh
 * temporary folder and reading them back. The first test calls readBancoIni, which fills in
 * defaults and accepts a missing database. The second calls localDatabaseSettings, which throws an
 * Error when no database is named or the file cannot be read, and compares its message word for
 * word. The files are written as raw bytes because encodings, byte-order marks and line ends are
 * part of what is tested.
 */
#include "common/error.h"
#include "settings/banco_ini.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pontelo {
namespace {

// One file content and the settings it must give. A missing file and an empty one are separate
// cases, told apart by nullopt and an empty QByteArray.
struct BancoIniCase {
  const char *name;
  std::optional<QByteArray> file; // no file at all when empty
  LocalDatabaseParams expected;
};

// Has an accent, and is handed to the reader through Defaults, so a result holding it shows that
// the password came from there.
const QString kDefaultPassword = QStringLiteral("senha-padrão");
const QString kAccented = QStringLiteral("[BD]\r\nPath=C:\\Lojas\\São João\\dados.fdb\r\n");

// The text in UTF-16 with its byte-order mark, as Windows programs save it ("Unicode").
QByteArray utf16(const QString &text, bool littleEndian) {
  QStringEncoder encode(littleEndian ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
  // The encoder writes no byte-order mark by default, so the one matching the byte order is put in
  // front: FF FE for little-endian, FE FF for big-endian.
  return (littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF")) + encode(text);
}
// Holds null bytes inside, so its length must come from sizeof less the terminator; taken as a C
// string it would end at the first null.
const char kGarbled[] = "\xff\xfe\x00\x01\x80 BD ] =\n\x81\x82\x00=\x93\n";

// What is expected when the [BD] section sets nothing except, optionally, the path. The test
// supplies only the password; the user and port must come out as SYSDBA and 3050 without its help,
// and the server stays empty.
LocalDatabaseParams defaultsWith(const QString &database = {}) {
  return LocalDatabaseParams{.userName = QStringLiteral("SYSDBA"),
                             .password = kDefaultPassword,
                             .port = QStringLiteral("3050"),
                             .server = QString(),
                             .database = database};
}

TEST(BancoIni, ReadsSectionBdWithWindowsSemantics) {
  // Expected values without names run in the order user, password, port, server, database. A
  // missing key and an empty one differ: with no PASS the password is the default, with "PASS=" it
  // is empty. Only [BD] counts, so PASS under [BD2] leaves the default password and Path under
  // [CONFIG] leaves the database empty.
  const BancoIniCase cases[] = {
      {"no file: every default, neither server nor database", std::nullopt, defaultsWith()},
      {"empty file", QByteArray(), defaultsWith()},
      {"Path alone opens the file in-process", QByteArray("[BD]\r\nPath=C:\\Loja\\DADOS.FDB\r\n"),
       defaultsWith(QStringLiteral("C:\\Loja\\DADOS.FDB"))},
      {"every key",
       QByteArray("[BD]\r\nUSER=caixa\r\nPASS=s3gr3do\r\nPORT=3051\r\nIP=127.0.0.1\r\n"
                  "Path=/dados/loja.fdb\r\n"),
       {QStringLiteral("caixa"), QStringLiteral("s3gr3do"), QStringLiteral("3051"),
        QStringLiteral("127.0.0.1"), QStringLiteral("/dados/loja.fdb")}},
      {"section and keys in any case",
       QByteArray("[bd]\nuser=caixa\npAsS=x\nport=3052\nip=servidor-loja\nPATH=/d.fdb\n"),
       {QStringLiteral("caixa"), QStringLiteral("x"), QStringLiteral("3052"),
        QStringLiteral("servidor-loja"), QStringLiteral("/d.fdb")}},
      {"keys of other sections do not count",
       QByteArray("[CONFIG]\r\nPath=/outra.fdb\r\nIP=outro\r\n[BD]\r\nUSER=caixa\r\n[BD2]\r\n"
                  "PASS=nao\r\n"),
       {QStringLiteral("caixa"), kDefaultPassword, QStringLiteral("3050"), QString(), QString()}},
      {"a key present but empty is empty, not the default",
       QByteArray("[BD]\r\nPASS=\r\nIP=\r\nPath=\r\n"),
       {QStringLiteral("SYSDBA"), QString(), QStringLiteral("3050"), QString(), QString()}},
      {"blanks around names and values",
       QByteArray("[ BD ]\r\n  IP =  127.0.0.1  \r\n"),
       {QStringLiteral("SYSDBA"), kDefaultPassword, QStringLiteral("3050"),
        QStringLiteral("127.0.0.1"), QString()}},
      {"accented path in the old ANSI code page",
       QByteArray("[BD]\r\nPath=C:\\Lojas\\S\xe3o Jo\xe3o\\dados.fdb\r\n"),
       defaultsWith(QStringLiteral("C:\\Lojas\\São João\\dados.fdb"))},
      {"accented path in UTF-8", QByteArray("[BD]\r\nPath=/lojas/São João/dados.fdb\r\n"),
       defaultsWith(QStringLiteral("/lojas/São João/dados.fdb"))},
      {"garbled bytes read as no settings", QByteArray(kGarbled, sizeof kGarbled - 1),
       defaultsWith()},
      {"UTF-16 little-endian with its byte-order mark", utf16(kAccented, true),
       defaultsWith(QStringLiteral("C:\\Lojas\\São João\\dados.fdb"))},
      {"UTF-16 big-endian with its byte-order mark", utf16(kAccented, false),
       defaultsWith(QStringLiteral("C:\\Lojas\\São João\\dados.fdb"))},
  };
  Defaults defaults;
  defaults.firebirdPassword = kDefaultPassword;
  for (const BancoIniCase &c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, removed at the end of the pass, so no case can read the file of
    // the one before.
    QTemporaryDir folder;
    if (c.file) {
      // Lives only in this block: its destructor closes the file, which flushes the buffered bytes
      // before readBancoIni opens it.
      QFile file(folder.filePath(QStringLiteral("Banco.ini")));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(*c.file);
    }
    const LocalDatabaseParams read = readBancoIni(folder.path(), defaults);
    EXPECT_EQ(read.userName, c.expected.userName);
    EXPECT_EQ(read.password, c.expected.password);
    EXPECT_EQ(read.port, c.expected.port);
    EXPECT_EQ(read.server, c.expected.server);
    EXPECT_EQ(read.database, c.expected.database);
  }
}

// What the connection is given, or why Banco.ini names no database: the message says which file,
// or which folders it was looked for in, and what is wrong with it.
TEST(BancoIni, SettingsThatNameNoDatabaseAreRefusedSayingWhere) {
  // An IP without a Path is still refused, since only Path names the database. The case without a
  // byte-order mark is the readable UTF-16 text less its first two bytes, so the mark alone
  // decides between reading it and refusing it for its null bytes.
  const struct {
    const char *name;
    std::optional<QByteArray> file;
    QString message; // {file} and {folder} stand for the file and its folder; empty: read
  } cases[] = {
      {"no file", std::nullopt,
       "Banco.ini não foi encontrado; procurado em: /opt/pontelo/bin, {folder}."},
      {"no Path", QByteArray("[BD]\r\nIP=127.0.0.1\r\n"),
       "O arquivo {file} não informa o banco de dados: a chave Path da seção [BD] falta ou está "
       "vazia."},
      {"an empty Path", QByteArray("[BD]\nPath=\n"),
       "O arquivo {file} não informa o banco de dados: a chave Path da seção [BD] falta ou está "
       "vazia."},
      {"UTF-16 without its byte-order mark", utf16(kAccented, true).sliced(2),
       "O arquivo {file} não pode ser lido: tem bytes nulos, como um texto em UTF-16 sem a marca "
       "de ordem de bytes (BOM) no início."},
      {"lines ended by CR alone", QByteArray("[BD]\rPath=/dados/loja.fdb\r"),
       "O arquivo {file} não pode ser lido: as linhas terminam só em CR, sem LF."},
      {"UTF-16 with its byte-order mark", utf16(kAccented, true), {}},
  };
  Defaults defaults;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Banco.ini"));
    if (c.file) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(*c.file);
    }
    // The first searched folder appears only here and in the expected text: the message for a
    // missing file must list every folder of this list, in its order.
    const ProgramFolders folders{.settings = folder.path(),
                                 .defaults = folder.path(),
                                 .searched = {QStringLiteral("/opt/pontelo/bin"), folder.path()}};
    try {
      const LocalDatabaseParams params = localDatabaseSettings(folders, defaults);
      // Reaching this line means nothing was thrown, which is right only for the case with an
      // empty message; a case that should be refused fails here.
      EXPECT_TRUE(c.message.isEmpty()) << "read";
      // A single path is enough, as just one case is expected to be read.
      EXPECT_EQ(params.database.toStdString(), "C:\\Lojas\\São João\\dados.fdb");
    } catch (const Error &e) {
      QString expected = c.message;
      // The temporary folder's name is known only at run time, so the paths are filled in here. In
      // the case that should be read, the expected text stays empty and the message of an Error
      // thrown there fails the comparison.
      expected.replace("{file}", path).replace("{folder}", folder.path());
      EXPECT_EQ(e.message().toStdString(), expected.toStdString());
    }
  }
}

} // namespace
} // namespace pontelo
