#include "common/error.h"
#include "settings/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pontelo {
namespace {

QString writeFile(const QTemporaryDir &dir, const QByteArray &content) {
  const QString path = dir.filePath(QStringLiteral("app.ini"));
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(content);
  return path;
}

QByteArray readFile(const QString &path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

TEST(IniFile, NamesCompareWithoutCaseAndValuesAreTrimmedAndUnquoted) {
  QTemporaryDir dir;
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
  ini.writeString("CONFIG", "tempo", "10");
  ini.writeString("novo", "a", "b");
  EXPECT_EQ(readFile(path), "; shop settings\r\n[config]\r\nVendasApp=1\r\ncustom=keep me\r\n"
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

} // namespace
} // namespace pontelo
