#include "platform/linux/default_route.h"

#include <QRegularExpression>
#include <QStringList>

namespace pontelo {
namespace {

constexpr uint kRouteUp = 0x0001;     // RTF_UP
constexpr uint kRouteReject = 0x0200; // RTF_REJECT: "unreachable" entries

bool usable(const QString &flagsHex, const QString &interfaceName, const InterfaceUp &up) {
  bool ok = false;
  const uint flags = flagsHex.toUInt(&ok, 16);
  return ok && (flags & kRouteUp) != 0 && (flags & kRouteReject) == 0 &&
         interfaceName != QStringLiteral("lo") && up(interfaceName);
}

QList<QStringList> rows(const QString &table) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  QList<QStringList> out;
  for (const QString &line : table.split(u'\n', Qt::SkipEmptyParts))
    out << line.trimmed().split(blanks, Qt::SkipEmptyParts);
  return out;
}

} // namespace

bool hasDefaultRoute(const QString &ipv4Routes, const QString &ipv6Routes,
                     const InterfaceUp &interfaceUp) {
  // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line is the header.
  const QList<QStringList> v4 = rows(ipv4Routes);
  for (qsizetype i = 1; i < v4.size(); ++i) {
    const QStringList &c = v4[i];
    if (c.size() >= 8 && c[1] == QStringLiteral("00000000") && c[7] == QStringLiteral("00000000") &&
        usable(c[3], c[0], interfaceUp))
      return true;
  }
  // Destination PrefixLength Source SourcePrefix NextHop Metric RefCnt Use Flags Iface; no header.
  const QString anywhere(32, u'0');
  for (const QStringList &c : rows(ipv6Routes)) {
    if (c.size() >= 10 && c[0] == anywhere && c[1] == QStringLiteral("00") &&
        usable(c[8], c[9], interfaceUp))
      return true;
  }
  return false;
}

} // namespace pontelo
