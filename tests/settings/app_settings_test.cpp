/*
 * Checks how app.ini, the option table and the program's options agree with one another.
 * abreConfig loads a file into Options and PrincipalValues and returns the passwords, while
 * salvaConfiguracoes writes the options back, so some cases save and then load into fresh objects
 * to follow a value the whole way round. The table cases take their keys from optionTable()
 * itself, so a row added there is covered without a change here. Every file lies in the temporary
 * folder of a Fixture, so nothing passes from one case to the next.
 */
#include "settings/app_settings.h"
#include "settings/option_table.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pontelo {
namespace {

// The two passwords come back from a load whose file has none, and the two addresses fill in for
// empty ones after a save. The cases that write passwords to the file use other texts, so a result
// shows where it came from.
const Defaults kDefaults{.firebirdPassword = "k%730264",
                         .unlockCode = "9317",
                         .panelPassword = "807391",
                         .cipherKey = {},
                         .dashboardAddress = "https://dashboard.example.com/app.php",
                         .registrationAddress = "https://dashboard.example.com/app2.php"};

// path is built from dir, so dir must stay declared before it: members are initialised in the
// order of their declaration. No app.ini exists until a case writes or saves one, and the folder
// goes away with the fixture.
struct Fixture {
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("app.ini"));
  Options options;
  PrincipalValues values;

  // Replaces the whole file, since WriteOnly truncates. The bytes are on disk on return because
  // the QFile closes when it goes out of scope, so a load may follow at once.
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
  // Set beforehand so that the 15 expected below can only have come from the file.
  f.options.set(option::tempo, "10");
  // The section name is in capitals here and in lower case in the other cases; both are found. The
  // boxes cover the number forms: 1, 0x1 and 2 tick a box, "yes" does not, and Estoque_UND, which
  // has no line, stays unticked.
  f.write("[CONFIG]\nemail=loja@x.com\nligado=S\ntempo=15\napi=http://a/app.php\napi2=\n"
          "VendasAPP=1\nSincNFe=0x1\nSincVendas=yes\nEstoque_GERAL=2\nQualidade=1\n");
  const Passwords pw = abreConfig(f.path, kDefaults, f.options, f.values);

  EXPECT_TRUE(f.values.ligado);
  EXPECT_EQ(f.values.tempo, "15");
  EXPECT_EQ(f.options[option::tempo], "15");
  EXPECT_EQ(f.options[option::email], "loja@x.com");
  EXPECT_EQ(f.options[option::api], "http://a/app.php");
  EXPECT_EQ(f.options[option::api2], "");
  EXPECT_TRUE(f.options[option::VendasApp]);
  EXPECT_TRUE(f.options[option::SincNFe]);
  EXPECT_FALSE(f.options[option::SincVendas]);
  EXPECT_TRUE(f.options[option::Estoque_GERAL]);
  EXPECT_FALSE(f.options[option::Estoque_UND]);
  // "Qualidade" is no option: nothing in app.ini reaches a box that is never used.
  for (const OptionRow &row : optionTable())
    EXPECT_NE(QString::fromLatin1(row.readKey).toLower(), "qualidade");
  // The file names neither password, so both come from kDefaults.
  EXPECT_EQ(pw.senhaConfig, "9317");
  EXPECT_EQ(pw.senhaPainel, "807391");
}

TEST(AbreConfig, NoFileEmptiesEveryTextAndUnticksEveryBox) {
  Fixture f;
  // Each value set here must be cleared by the load, not left standing. The address is also the
  // one in kDefaults, so an empty api shows that loading does not fall back to the defaults.
  f.options.set(option::tempo, "10");
  f.options.set(option::api, "https://dashboard.example.com/app.php");
  f.options.set(option::PagareReceber, true);
  abreConfig(f.path, kDefaults, f.options, f.values);
  EXPECT_EQ(f.options[option::tempo], "");
  EXPECT_EQ(f.options[option::api], "");
  EXPECT_FALSE(f.options[option::PagareReceber]);
  EXPECT_FALSE(f.values.ligado);
}

TEST(AbreConfig, PasswordsComeFromTheFileWhenPresent) {
  Fixture f;
  f.write("[config]\nsenhaConfig=abc\nsenhaPainel=xyz\n");
  const Passwords pw = abreConfig(f.path, kDefaults, f.options, f.values);
  EXPECT_EQ(pw.senhaConfig, "abc");
  EXPECT_EQ(pw.senhaPainel, "xyz");
}

TEST(SalvaConfiguracoes, WritesTheKeysInOrderAndKeepsTheRest) {
  Fixture f;
  // VendasApp already has a line, to be changed where it stands; the comment and senhaConfig must
  // survive the save.
  f.write("; kept\n[config]\nVendasApp=0\nsenhaConfig=abc\n");
  f.options.set(option::tempo, "5");
  f.options.set(option::email, "e@x");
  f.options.set(option::api, "http://h/app.php");
  f.options.set(option::api2, "http://h/app2.php");
  f.options.set(option::VendasApp, true);
  f.options.set(option::inciarwindows, true);
  // Empty until the callback runs, which tells a callback that never came from one that passed
  // false.
  std::optional<bool> applied;
  salvaConfiguracoes(f.path, true, kDefaults, f.options, [&](bool on) { applied = on; });
  // The whole file is compared, so order counts too: VendasApp keeps its place above senhaConfig,
  // and the keys that had no line follow in the order they are written.
  EXPECT_EQ(f.read(), "; kept\n[config]\nVendasApp=1\nsenhaConfig=abc\nligado=S\ntempo=5\n"
                      "email=e@x\napi=http://h/app.php\napi2=http://h/app2.php\n"
                      "inciarwindows=1\nSincVendas=0\nSincNFe=0\nnotificacao=0\n"
                      "PagareReceber=0\nEstoque_UND=0\nEstoque_GERAL=0\n");
  EXPECT_EQ(applied, true);

  // Fresh objects, so the tick can only come from the saved file.
  PrincipalValues reloaded;
  Options again;
  abreConfig(f.path, kDefaults, again, reloaded);
  EXPECT_TRUE(again[option::VendasApp]);
}

TEST(SalvaConfiguracoes, EmptyAddressIsSavedThenReplacedByTheDefaults) {
  Fixture f;
  salvaConfiguracoes(f.path, false, kDefaults, f.options, [](bool) {});
  // The file keeps the empty address while the options in memory take the default. The newlines on
  // both sides make this match a whole line, not the tail of a longer key.
  EXPECT_TRUE(f.read().contains("\napi=\n"));
  EXPECT_EQ(f.options[option::api], kDefaults.dashboardAddress);
  EXPECT_EQ(f.options[option::api2], kDefaults.registrationAddress);
}

TEST(SalvaConfiguracoes, RefusedWriteSkipsTheRest) {
  Fixture f;
  // A folder stands where app.ini should be, so the file cannot be opened for writing, whatever
  // rights the user running the tests has.
  QDir().mkpath(f.path);
  bool applied = false;
  EXPECT_ANY_THROW(
      salvaConfiguracoes(f.path, true, kDefaults, f.options, [&](bool) { applied = true; }));
  // Both the callback and the filling in of default addresses come after the write, so a failed
  // write must leave api empty.
  EXPECT_FALSE(applied);
  EXPECT_EQ(f.options[option::api], "");
}

// Each option both ways: its key in app.ini loads into its option (and no other), and its option
// is saved under its key; each key and each option belongs to one line of the table only. An
// option's text is kept as typed, whatever it holds.
TEST(OptionTable, EachKeyLoadsIntoItsOptionAndIsSavedFromIt) {
  QSet<QString> keys;
  QSet<QString> names;
  const auto table = optionTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const OptionRow &row = table[i];
    SCOPED_TRACE(row.readKey);
    EXPECT_EQ(QString::fromLatin1(row.readKey).toLower(),
              QString::fromLatin1(row.writeKey).toLower());
    keys.insert(QString::fromLatin1(row.readKey).toLower());
    names.insert(QString::fromLatin1(row.name));
    const bool isSwitch = row.kind == OptionKind::Switch;
    // The text holds the row's own key, for example "valor de tempo", so a value that lands in the
    // wrong option is recognised.
    const QByteArray value = isSwitch ? "1" : "valor de " + QByteArray(row.readKey);

    Fixture load;
    load.write("[config]\n" + QByteArray(row.readKey) + "=" + value + "\n");
    abreConfig(load.path, kDefaults, load.options, load.values);
    // An option's index is its row's position in the table. The options start fresh, so every row
    // but row i must still be unticked or empty; a key that loads into two options fails here.
    for (std::size_t other = 0; other < table.size(); ++other) {
      const bool mine = other == i;
      if (table[other].kind == OptionKind::Switch)
        EXPECT_EQ(load.options[SwitchOption{other}], mine) << table[other].readKey;
      else
        EXPECT_EQ(load.options[TextOption{other}], mine ? QString::fromUtf8(value) : QString())
            << table[other].readKey;
    }

    Fixture save;
    if (isSwitch)
      save.options.set(SwitchOption{i}, true);
    else
      save.options.set(TextOption{i}, QString::fromUtf8(value));
    // No file exists yet, so this save also has to create it with its section.
    salvaConfiguracoes(save.path, false, kDefaults, save.options, [](bool) {});
    EXPECT_TRUE(save.read().contains("\n" + QByteArray(row.writeKey) + "=" + value + "\n"))
        << save.read().toStdString();
  }
  // A set drops duplicates, so its size equals the table's only when no two rows share an entry.
  // Keys were put in lower case first, so two that differ only in case count as one.
  EXPECT_EQ(keys.size(), qsizetype(table.size()));
  EXPECT_EQ(names.size(), qsizetype(table.size()));
}

// A text that a job could not use is still kept as typed: the interval "abc" is saved as "abc"
// and read back as "abc"; only the job that needs a number fails on it.
TEST(OptionTable, AnIntervalThatIsNoNumberIsKeptAsTyped) {
  Fixture f;
  f.options.set(option::tempo, "abc");
  salvaConfiguracoes(f.path, false, kDefaults, f.options, [](bool) {});
  EXPECT_TRUE(f.read().contains("\ntempo=abc\n"));
  Options reloaded;
  abreConfig(f.path, kDefaults, reloaded, f.values);
  EXPECT_EQ(reloaded[option::tempo], "abc");
  EXPECT_EQ(f.values.tempo, "abc");
}

// The window shows each change the core makes; a value set again unchanged tells nobody.
TEST(Options, TellOfEachChangeOnce) {
  Options options;
  QList<std::size_t> told;
  options.onChange([&](std::size_t index) { told << index; });
  options.set(option::VendasApp, true);
  options.set(option::VendasApp, true);
  options.set(option::email, "e@x");
  options.set(option::email, "e@x");
  options.set(option::VendasApp, false);
  // Five calls give three notices: ticking, the e-mail and unticking. The two repeats add nothing,
  // and the first notice comes only because a new switch starts unticked.
  EXPECT_EQ(told, QList<std::size_t>(
                      {option::VendasApp.index, option::email.index, option::VendasApp.index}));
}

} // namespace
} // namespace pontelo
