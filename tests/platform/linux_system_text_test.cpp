/*
 * Checks the text functions of the Linux platform on fixed strings: writing an autostart entry,
 * reading PRETTY_NAME and finding a default route. The functions get their input as arguments, and
 * the route check learns which interfaces are up from a callback, so the results don't depend on
 * the machine's own files or network. Each test walks a table of cases and names the current one
 * in its trace.
 */
#include "platform/linux/default_route.h"
#include "platform/linux/desktop_entry.h"
#include "platform/linux/os_release.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace pontelo {
namespace {

std::string text(const QString &s) {
  return s.toStdString();
}

// The Exec and Path lines of an autostart entry.
std::string execAndPath(const QString &target, const QString &folder) {
  // Splitting at real line breaks is part of the check: a break left unescaped in a path would cut
  // its value short here.
  const QStringList lines =
      autostartDesktopEntry(QStringLiteral("Pontelo"), target, folder).split(u'\n');
  return text(lines.filter(QRegularExpression(QStringLiteral("^(Exec|Path)="))).join(u'\n'));
}

TEST(AutostartDesktopEntry, QuotesTheProgramSoItsPathStaysOneArgument) {
  struct Case {
    const char *target;
    const char *folder;
    const char *expected;
  };
  const Case cases[] = {
      {"/opt/loja/pontelo", "/opt/loja/", "Exec=\"/opt/loja/pontelo\"\nPath=/opt/loja/"},
      {"/srv/minha loja/pontelo", "/srv/minha loja/",
       "Exec=\"/srv/minha loja/pontelo\"\nPath=/srv/minha loja/"},
      // Quote, dollar and backslash are escaped inside the quotes, and the backslashes once more
      // as the file's string escape; a percent sign is doubled so it is no field code.
      {R"(/srv/a"b$c\d%e/pontelo)", R"(/srv/a"b$c\d%e/)",
       R"(Exec="/srv/a\\"b\\$c\\\\d%%e/pontelo")"
       "\n"
       R"(Path=/srv/a"b$c\\d%e/)"},
      {"/srv/`x`/pontelo", "/srv/`x`/", "Exec=\"/srv/\\\\`x\\\\`/pontelo\"\nPath=/srv/`x`/"},
      // A line break can't start a key of its own.
      {"/srv/a\nb/pontelo", "/srv/a\nb/", "Exec=\"/srv/a\\nb/pontelo\"\nPath=/srv/a\\nb/"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(execAndPath(QString::fromUtf8(c.target), QString::fromUtf8(c.folder)), c.expected);
  }
}

TEST(OsRelease, PrettyNameIsReadUnquoted) {
  struct Case {
    const char *file;
    const char *expected;
  };
  // Double quotes, single quotes and no quotes are all accepted, and escaped quotes inside lose
  // their backslash. NAME alone must not be taken for PRETTY_NAME; without the key, or with an
  // empty file, the result is empty.
  const Case cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
       "Debian GNU/Linux 12 (bookworm)"},
      {"PRETTY_NAME='Fedora Linux 40 (Workstation Edition)'\n",
       "Fedora Linux 40 (Workstation Edition)"},
      {"ID=arch\nPRETTY_NAME=Arch\n", "Arch"},
      {"PRETTY_NAME=\"Loja \\\"Central\\\" 1.0\"\n", "Loja \"Central\" 1.0"},
      {"NAME=Linux\nID=linux\n", ""},
      {"", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(text(osReleasePrettyName(QString::fromUtf8(c.file))), c.expected);
  }
}

// Route tables as the kernel writes them (taken from a machine with both families routed).
const char kV4Header[] =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// Destination and mask are both zero, which makes this a default route.
const char kV4Default[] = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
// Up as well, but with a destination and mask of its own, so it must not count.
const char kV4Local[] = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
// The IPv6 table has no header line, gives the prefix length as a column of its own after the
// address, and has the interface name last.
const char kV6Default[] = "00000000000000000000000000000000 00 00000000000000000000000000000000 "
                          "00 fd000000000000000000000000000001 00000400 00000002 00000000 "
                          "00000003     eth0\n";
const char kV6Local[] = "fd000000000000000000000000000000 40 00000000000000000000000000000000 "
                        "00 00000000000000000000000000000000 00000100 00000001 00000000 "
                        "00000001     eth0\n";
// The destination is the same as in kV6Default, so looking at that alone would take this for a
// usable route.
const char kV6Unreachable[] = "00000000000000000000000000000000 00 "
                              "00000000000000000000000000000000 00 "
                              "00000000000000000000000000000000 ffffffff 00000001 00000000 "
                              "00200200       lo\n";

TEST(DefaultRoute, CountsOnlyUsableDefaultRoutesOnInterfacesThatAreUp) {
  // The first "0003" in the line is the flags column, so the replacement leaves addresses and mask
  // alone. Going from 3 to 2 clears only the lowest bit.
  const std::string v4Down =
      std::string(kV4Default)
          .replace(std::string(kV4Default).find("0003"), 4, "0002"); // RTF_UP cleared
  struct Case {
    const char *what;
    std::string v4;
    std::string v6;
    QSet<QString> up;
    bool expected;
  };
  const QSet<QString> eth0{QStringLiteral("eth0")};
  // Each refusal changes one thing. "interface down" has good routes but an empty set of
  // interfaces, while "route not up" has the interface but a cleared flag. The unreachable case
  // lists lo as up, so that the interface's state can't be what rules the route out.
  const Case cases[] = {
      {"both families", std::string(kV4Header) + kV4Default + kV4Local,
       std::string(kV6Local) + kV6Default + kV6Unreachable, eth0, true},
      {"IPv4 only", std::string(kV4Header) + kV4Default + kV4Local, kV6Local, eth0, true},
      {"IPv6 only", std::string(kV4Header) + kV4Local, std::string(kV6Default) + kV6Unreachable,
       eth0, true},
      {"interface down", std::string(kV4Header) + kV4Default, kV6Default, {}, false},
      {"local routes only", std::string(kV4Header) + kV4Local,
       std::string(kV6Local) + kV6Unreachable, eth0, false},
      {"route not up", std::string(kV4Header) + v4Down, "", eth0, false},
      {"unreachable default on lo", kV4Header, kV6Unreachable, {QStringLiteral("lo")}, false},
      {"no tables", "", "", eth0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Stands in for asking the system about an interface; a name missing from the set counts as
    // down.
    const auto up = [&](const QString &name) { return c.up.contains(name); };
    EXPECT_EQ(hasDefaultRoute(QString::fromStdString(c.v4), QString::fromStdString(c.v6), up),
              c.expected);
  }
}

} // namespace
} // namespace pontelo
