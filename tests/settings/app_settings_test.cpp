#include "settings/app_settings.h"
#include "settings/option_table.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pontelo {
namespace {

const Defaults kDefaults{.firebirdPassword = "k%730264",
                         .unlockCode = "9317",
                         .panelPassword = "807391",
                         .cipherKey = {},
                         .dashboardAddress = "https://dashboard.example.com/app.php",
                         .registrationAddress = "https://dashboard.example.com/app2.php"};

struct Fixture {
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("app.ini"));
  MemoryControls controls;
  PrincipalValues values;

  void write(const QByteArray &content) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
  }
  QByteArray read() const {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
};

TEST(AbreConfig, LoadsTextsIntoValuesAndFieldsAndBoxes) {
  Fixture f;
  f.controls.setText(Control::editMinutos, "10");
  f.controls.setChecked(Control::chkQualidade, false);
  f.write("[CONFIG]\nemail=loja@x.com\nligado=S\ntempo=15\napi=http://a/app.php\napi2=\n"
          "VendasAPP=1\nSincNFe=0x1\nSincVendas=yes\nEstoque_GERAL=2\nQualidade=1\n");
  const Passwords pw = abreConfig(f.path, kDefaults, f.controls, f.values);

  EXPECT_TRUE(f.values.ligado);
  EXPECT_EQ(f.values.tempo, "15");
  EXPECT_EQ(f.controls.text(Control::editMinutos), "15");
  EXPECT_EQ(f.controls.text(Control::pnEmail), "loja@x.com");
  EXPECT_EQ(f.controls.text(Control::edt_api), "http://a/app.php");
  EXPECT_EQ(f.controls.text(Control::edt_api2), "");
  EXPECT_TRUE(f.controls.checked(Control::chkVendasApp));
  EXPECT_TRUE(f.controls.checked(Control::chkSincNFe));
  EXPECT_FALSE(f.controls.checked(Control::chkSincVendas));
  EXPECT_TRUE(f.controls.checked(Control::chkEstoqueGeral));
  EXPECT_FALSE(f.controls.checked(Control::chkEstoqueUn));
  EXPECT_FALSE(f.controls.checked(Control::chkQualidade));
  EXPECT_EQ(pw.senhaConfig, "9317");
  EXPECT_EQ(pw.senhaPainel, "807391");
}

TEST(AbreConfig, NoFileEmptiesEveryTextAndUnticksEveryBox) {
  Fixture f;
  f.controls.setText(Control::editMinutos, "10");
  f.controls.setText(Control::edt_api, "https://dashboard.example.com/app.php");
  f.controls.setChecked(Control::chkPagareReceber, true);
  abreConfig(f.path, kDefaults, f.controls, f.values);
  EXPECT_EQ(f.controls.text(Control::editMinutos), "");
  EXPECT_EQ(f.controls.text(Control::edt_api), "");
  EXPECT_FALSE(f.controls.checked(Control::chkPagareReceber));
  EXPECT_FALSE(f.values.ligado);
}

TEST(AbreConfig, PasswordsComeFromTheFileWhenPresent) {
  Fixture f;
  f.write("[config]\nsenhaConfig=abc\nsenhaPainel=xyz\n");
  const Passwords pw = abreConfig(f.path, kDefaults, f.controls, f.values);
  EXPECT_EQ(pw.senhaConfig, "abc");
  EXPECT_EQ(pw.senhaPainel, "xyz");
}

TEST(SalvaConfiguracoes, WritesTheKeysInOrderAndKeepsTheRest) {
  Fixture f;
  f.write("; kept\n[config]\nVendasApp=0\nsenhaConfig=abc\n");
  f.controls.setText(Control::editMinutos, "5");
  f.controls.setText(Control::pnEmail, "e@x");
  f.controls.setText(Control::edt_api, "http://h/app.php");
  f.controls.setText(Control::edt_api2, "http://h/app2.php");
  f.controls.setChecked(Control::chkVendasApp, true);
  f.controls.setChecked(Control::chkIniciarWindows, true);
  std::optional<bool> applied;
  salvaConfiguracoes(f.path, true, kDefaults, f.controls, [&](bool on) { applied = on; });
  EXPECT_EQ(f.read(), "; kept\n[config]\nVendasApp=1\nsenhaConfig=abc\nligado=S\ntempo=5\n"
                      "email=e@x\napi=http://h/app.php\napi2=http://h/app2.php\n"
                      "inciarwindows=1\nSincVendas=0\nSincNFe=0\nnotificacao=0\n"
                      "PagareReceber=0\nEstoque_UND=0\nEstoque_GERAL=0\n");
  EXPECT_EQ(applied, true);

  PrincipalValues reloaded;
  MemoryControls again;
  abreConfig(f.path, kDefaults, again, reloaded);
  EXPECT_TRUE(again.checked(Control::chkVendasApp));
}

TEST(SalvaConfiguracoes, EmptyAddressIsSavedThenReplacedByTheDefaults) {
  Fixture f;
  salvaConfiguracoes(f.path, false, kDefaults, f.controls, [](bool) {});
  EXPECT_TRUE(f.read().contains("\napi=\n"));
  EXPECT_EQ(f.controls.text(Control::edt_api), kDefaults.dashboardAddress);
  EXPECT_EQ(f.controls.text(Control::edt_api2), kDefaults.registrationAddress);
}

TEST(SalvaConfiguracoes, RefusedWriteSkipsTheRest) {
  Fixture f;
  QDir().mkpath(f.path);
  bool applied = false;
  EXPECT_ANY_THROW(
      salvaConfiguracoes(f.path, true, kDefaults, f.controls, [&](bool) { applied = true; }));
  EXPECT_FALSE(applied);
  EXPECT_EQ(f.controls.text(Control::edt_api), "");
}

// Each option both ways: its key in app.ini loads into its control (and no other), and its control
// is saved under its key; each key and each control belongs to one option only.
TEST(OptionTable, EachKeyLoadsIntoItsControlAndIsSavedFromIt) {
  QSet<QString> keys;
  QSet<Control> controls;
  for (const OptionSpec &option : optionTable()) {
    SCOPED_TRACE(option.readKey);
    EXPECT_EQ(QString::fromLatin1(option.readKey).toLower(),
              QString::fromLatin1(option.writeKey).toLower());
    keys.insert(QString::fromLatin1(option.readKey).toLower());
    controls.insert(option.control);
    const bool isSwitch = option.kind == OptionKind::Switch;
    const QByteArray value = isSwitch ? "1" : "valor de " + QByteArray(option.readKey);

    Fixture load;
    load.write("[config]\n" + QByteArray(option.readKey) + "=" + value + "\n");
    abreConfig(load.path, kDefaults, load.controls, load.values);
    for (const OptionSpec &other : optionTable()) {
      const bool mine = other.control == option.control;
      if (other.kind == OptionKind::Switch)
        EXPECT_EQ(load.controls.checked(other.control), mine) << other.readKey;
      else
        EXPECT_EQ(load.controls.text(other.control), mine ? QString::fromUtf8(value) : QString())
            << other.readKey;
    }
    if (option.value)
      EXPECT_EQ(load.values.*option.value, QString::fromUtf8(value));

    Fixture save;
    if (isSwitch)
      save.controls.setChecked(option.control, true);
    else
      save.controls.setText(option.control, QString::fromUtf8(value));
    salvaConfiguracoes(save.path, false, kDefaults, save.controls, [](bool) {});
    EXPECT_TRUE(save.read().contains("\n" + QByteArray(option.writeKey) + "=" + value + "\n"))
        << save.read().toStdString();
  }
  EXPECT_EQ(keys.size(), qsizetype(optionTable().size()));
  EXPECT_EQ(controls.size(), qsizetype(optionTable().size()));
}

} // namespace
} // namespace pontelo
