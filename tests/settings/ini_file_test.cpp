/*
 * Checks how an INI file is read and changed one key at a time, down to its bytes. Most tests put
 * bytes in a temporary app.ini with writeFile(), open it as an IniFile, and compare the values
 * read or the bytes left by writeString(), which reaches the disk at once. The encoding tests mix
 * UTF-8 and Windows-1252 lines in one file. The fault tests hand a file that cannot be saved to
 * expectSaveRefused(), which checks the error and that nothing on the disk changed.
 */
#include "common/error.h"
#include "file_faults.h"
#include "settings/ini_file.h"
#include "support/qt_print.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace pontelo {
namespace {

QString writeFile(const QTemporaryDir &dir, const QByteArray &content) {
  const QString path = dir.filePath(QStringLiteral("app.ini"));
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(content);
  // f closes as the function returns, so the bytes are in the file before the caller opens it.
  return path;
}

TEST(IniFile, NamesCompareWithoutCaseAndValuesAreTrimmedAndUnquoted) {
  QTemporaryDir dir;
  // Both names occur twice. The first VendasAPP and the email of the first section win over the
  // later ones, and the spaces and quotes around the values are dropped.
  const IniFile ini(writeFile(dir, "[Config]\nVendasAPP = 1 \nemail=\"a@b.com\"\n"
                                   "VendasApp=0\n[config]\nemail=second\n"));
  EXPECT_EQ(ini.readString("config", "vendasapp", "x"), "1");
  EXPECT_EQ(ini.readString("CONFIG", "EMAIL", "x"), "a@b.com");
  EXPECT_EQ(ini.readString("config", "missing", "fallback"), "fallback");
  EXPECT_EQ(ini.readString("other", "email", "fallback"), "fallback");
}

TEST(IniFile, MissingFileReadsAsEmpty) {
  QTemporaryDir dir;
  const IniFile ini(dir.filePath(QStringLiteral("nothing.ini")));
  EXPECT_EQ(ini.readString("config", "email", "d"), "d");
  EXPECT_FALSE(ini.readBool("config", "SincVendas", false));
}

TEST(IniFile, BooleansAreWholeNumbersDecimalOrHex) {
  // 0X0a is ten and -1 is not zero, so both are true. A text that is not wholly a number reads as
  // false here: "0x" has no digits, "1.0" is no whole number, and 99999999999 is beyond 32 bits.
  const std::pair<const char *, bool> cases[] = {
      {"1", true},    {"2", true},   {"0x1", true},  {"-1", true},
      {"0X0a", true}, {"0", false},  {"yes", false}, {"true", false},
      {"", false},    {"0x", false}, {"1.0", false}, {"99999999999", false},
      {"0x0", false}, {" 1", true},
  };
  for (const auto &[value, expected] : cases) {
    QTemporaryDir dir;
    const IniFile ini(writeFile(dir, QByteArray("[config]\nSincNFe=") + value + "\n"));
    EXPECT_EQ(ini.readBool("config", "SincNFe", false), expected) << value;
  }
}

TEST(IniFile, WriteKeepsEveryOtherLineAndTheStoredKeySpelling) {
  QTemporaryDir dir;
  const QString path = writeFile(dir, "; shop settings\r\n[config]\r\nVendasApp=0\r\n"
                                      "custom=keep me\r\n\r\n[other]\r\nx=1\r\n");
  IniFile ini(path);
  ini.writeString("config", "VendasAPP", "1");
  // A new key goes after the last key of its section, before the blank line that parts it from the
  // next. A new section goes at the end, after a blank line of its own. Both take the file's CRLF
  // endings.
  ini.writeString("CONFIG", "tempo", "10");
  ini.writeString("novo", "a", "b");
  EXPECT_EQ(test::fileBytes(path),
            "; shop settings\r\n[config]\r\nVendasApp=1\r\ncustom=keep me\r\n"
            "tempo=10\r\n\r\n[other]\r\nx=1\r\n\r\n[novo]\r\na=b\r\n");
  EXPECT_EQ(IniFile(path).readString("config", "vendasapp", ""), "1");
}

TEST(IniFile, RefusedWriteNamesTheFile) {
  QTemporaryDir dir;
  // A folder in the file's place is refused whatever rights the test runs with.
  const QString path = dir.filePath(QStringLiteral("app.ini"));
  QDir().mkpath(path);
  IniFile ini(path);
  try {
    ini.writeString("config", "ligado", "N");
    FAIL() << "the write was not refused";
  } catch (const Error &e) {
    EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
  }
}

QStringList entries(const QString &folder) {
  // Hidden and system entries count too, so a temporary file with a leading dot left by a save
  // would be seen.
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot);
}

// A line in UTF-8, one in Windows-1252 (as a Windows program writes it) and one in plain ASCII.
const QByteArray kMixed = "[config]\napi=https://ex.com/a\xC3\xA7\xC3\xA3o\n"
                          "email=loja.s\xE3o@x.com\ntempo=10\n";
// A file a Windows program wrote in its ANSI code page.
const QByteArray kAnsi = "[config]\r\nnome=Jo\xE3o\r\nemail=a@b.com\r\n";

TEST(IniFileEncodings, EachLineReadsInItsOwnEncoding) {
  QTemporaryDir dir;
  // A line that is valid UTF-8 is read as such, otherwise as Windows-1252: E3 followed by "o" is
  // no UTF-8 sequence and gives ã, and the lone C3 ending cortado gives Ã. Bytes without a
  // character in the code page, such as 81, become the control character of the same number, so
  // they are not lost.
  const IniFile ini(writeFile(dir, "[config]\n"
                                   "api=https://ex.com/a\xC3\xA7\xC3\xA3o\n"
                                   "email=loja.s\xE3o@x.com\n"
                                   "sinais=\x80\x81\x8A\x8D\x8F\x90\x9C\x9D\x9F\xA0\xFF\n"
                                   "cortado=a\xC3\n"));
  const std::pair<const char *, QString> cases[] = {
      {"api", QStringLiteral("https://ex.com/ação")},
      {"email", QStringLiteral("loja.são@x.com")},
      {"sinais", QStringLiteral("€\u0081Š\u008D\u008F\u0090œ\u009DŸ\u00A0ÿ")},
      {"cortado", QStringLiteral("aÃ")},
  };
  for (const auto &[key, expected] : cases)
    EXPECT_EQ(ini.readString("config", key, "missing"), expected) << key;
}

TEST(IniFileEncodings, SaveRewritesOnlyItsOwnLineInTheEncodingThatFits) {
  struct Case {
    const char *what;
    QByteArray before;
    const char *section;
    const char *key;
    QString value;
    QByteArray after;
  };
  // A line keeps its encoding while the new text fits: € is byte 80 in Windows-1252, but 店 has no
  // byte there and turns its line into UTF-8. A new line is UTF-8 beside UTF-8 lines or after a
  // byte order mark, and Windows-1252 in an ANSI file when the text fits. The bytes of the other
  // lines stay as they were, even where the encodings differ.
  const Case cases[] = {
      {"another key leaves both encodings' bytes", kMixed, "config", "tempo", "20",
       "[config]\napi=https://ex.com/a\xC3\xA7\xC3\xA3o\nemail=loja.s\xE3o@x.com\ntempo=20\n"},
      {"a Windows-1252 line keeps its encoding", kMixed, "config", "email",
       QStringLiteral("são.€@x.com"),
       "[config]\napi=https://ex.com/a\xC3\xA7\xC3\xA3o\nemail=s\xE3o.\x80@x.com\ntempo=10\n"},
      {"Windows-1252 has no byte for the text", kMixed, "config", "email",
       QStringLiteral("店@x.com"),
       "[config]\napi=https://ex.com/a\xC3\xA7\xC3\xA3o\nemail=\xE5\xBA\x97@x.com\ntempo=10\n"},
      {"every byte of the code page comes back", kMixed, "config", "email",
       QStringLiteral("€\u0081Š\u008D\u008F\u0090œ\u009DŸ\u00A0ÿ"),
       "[config]\napi=https://ex.com/a\xC3\xA7\xC3\xA3o\n"
       "email=\x80\x81\x8A\x8D\x8F\x90\x9C\x9D\x9F\xA0\xFF\ntempo=10\n"},
      {"a UTF-8 line stays UTF-8", kMixed, "config", "api", QStringLiteral("https://ex.com/são"),
       "[config]\napi=https://ex.com/s\xC3\xA3o\nemail=loja.s\xE3o@x.com\ntempo=10\n"},
      {"a new line beside UTF-8 ones is UTF-8", kMixed, "config", "cidade",
       QStringLiteral("São Paulo"),
       "[config]\napi=https://ex.com/a\xC3\xA7\xC3\xA3o\nemail=loja.s\xE3o@x.com\ntempo=10\n"
       "cidade=S\xC3\xA3o Paulo\n"},
      {"a new line in an ANSI file is Windows-1252", kAnsi, "config", "cidade",
       QStringLiteral("São Paulo"),
       "[config]\r\nnome=Jo\xE3o\r\nemail=a@b.com\r\ncidade=S\xE3o Paulo\r\n"},
      {"a plain line in an ANSI file follows the file", kAnsi, "config", "email",
       QStringLiteral("joão@b.com"), "[config]\r\nnome=Jo\xE3o\r\nemail=jo\xE3o@b.com\r\n"},
      {"a new section in an ANSI file is Windows-1252", kAnsi, "seção", "a", "b",
       "[config]\r\nnome=Jo\xE3o\r\nemail=a@b.com\r\n\r\n[se\xE7\xE3o]\r\na=b\r\n"},
      {"a new line the code page can't hold is UTF-8", kAnsi, "config", "cidade",
       QStringLiteral("東京"),
       "[config]\r\nnome=Jo\xE3o\r\nemail=a@b.com\r\ncidade=\xE6\x9D\xB1\xE4\xBA\xAC\r\n"},
      {"a byte order mark stays and asks for UTF-8", "\xEF\xBB\xBF[config]\nnome=Jo\xE3o\n",
       "config", "cidade", QStringLiteral("São"),
       "\xEF\xBB\xBF[config]\nnome=Jo\xE3o\ncidade=S\xC3\xA3o\n"},
      {"every line keeps its own ending", "[config]\r\nnome=a\nemail=b\r\n", "config", "nome", "c",
       "[config]\r\nnome=c\nemail=b\r\n"},
  };
  for (const Case &c : cases) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, c.before);
    IniFile(path).writeString(c.section, c.key, c.value);
    EXPECT_EQ(test::fileBytes(path).toStdString(), c.after.toStdString()) << c.what;
    // A second object reads the file afresh, so the encoding chosen for the write has to be
    // recognised on the next read as well.
    EXPECT_EQ(IniFile(path).readString(c.section, c.key, "missing"), c.value) << c.what;
  }
}

// The value a refused save tries to write: far more than the few bytes a nearly full disk has.
const QString kLongValue(10000, u'x');

// A refused save raises Error naming the file and the reason, and leaves the file byte for byte
// as it was, with nothing new beside it.
void expectSaveRefused(const QString &path, const QString &reason) {
  const QByteArray before = test::fileBytes(path);
  const QString folder = QFileInfo(path).absolutePath();
  const QStringList beside = entries(folder);
  IniFile ini(path);
  try {
    ini.writeString("config", "assinatura", kLongValue);
    // ADD_FAILURE goes on where FAIL would return, so the file and its folder are still compared.
    ADD_FAILURE() << "the save was not refused";
  } catch (const Error &e) {
    EXPECT_EQ(e.message(),
              QStringLiteral("Não foi possível gravar no arquivo %1: %2").arg(path, reason));
  }
  EXPECT_EQ(test::fileBytes(path).toStdString(), before.toStdString());
  EXPECT_EQ(entries(folder), beside);
}

const QString kReadOnly = QStringLiteral("o arquivo é somente leitura");
const QByteArray kSaved = "[config]\r\nemail=loja@x.com\r\ntempo=10\r\n";

TEST(IniFileFaults, FullDiskKeepsTheSavedFile) {
  QTemporaryDir dir;
  // Declared after dir, so it is destroyed before dir removes the folder. When failure() gives a
  // reason, the test is skipped, not failed.
  const test::SmallFilesystem disk(dir.path(), 64);
  if (!disk.failure().isEmpty())
    GTEST_SKIP() << disk.failure().toStdString();
  const QString path = writeFile(dir, kSaved);
  // One page stays free, so the save's first write takes part of the text and the next one fails.
  disk.fillLeaving(4096);
  // The 10000 characters do not fit in the 4096 bytes left, so the save runs out of room part-way
  // and must still leave the old text whole.
  expectSaveRefused(path, test::systemReason(ENOSPC));
}

TEST(IniFileFaults, ReadOnlyFileIsRefusedWhateverTheUsersRights) {
  QTemporaryDir dir;
  const QString path = writeFile(dir, kSaved);
  // Root may write to a file of mode 0444, and whoever may write to the folder can put another
  // file in its place. The refusal therefore cannot be left to the system: the save has to notice
  // the read-only file itself.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
  expectSaveRefused(path, kReadOnly);
}

TEST(IniFileFaults, ImmutableFileIsRefused) {
  QTemporaryDir dir;
  const QString path = writeFile(dir, kSaved);
  // Declared after dir, so it is destroyed first; a file that is still immutable could not be
  // deleted with the folder.
  const test::ImmutableFlag immutable(path);
  if (!immutable.failure().isEmpty())
    GTEST_SKIP() << immutable.failure().toStdString();
  // The system refuses every write to it, root's too, as to a read-only file.
  expectSaveRefused(path, kReadOnly);
}

} // namespace
} // namespace pontelo
