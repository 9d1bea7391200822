#include "platform/linux/desktop_entry.h"

namespace pontelo {
namespace {

// A value of string type: backslash and control characters escaped.
QString stringValue(const QString &text) {
  QString out;
  for (const QChar c : text) {
    switch (c.unicode()) {
    case u'\\':
      out += QStringLiteral("\\\\");
      break;
    case u'\n':
      out += QStringLiteral("\\n");
      break;
    case u'\t':
      out += QStringLiteral("\\t");
      break;
    case u'\r':
      out += QStringLiteral("\\r");
      break;
    default:
      out += c;
    }
  }
  return out;
}

// The program as one quoted argument of Exec, so that no character of its path (blank, quote,
// dollar, percent...) can turn into a field code or a second argument.
QString execArgument(const QString &program) {
  QString quoted = QStringLiteral("\"");
  for (const QChar c : program) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
      quoted += u'\\';
    else if (c == u'%')
      quoted += u'%';
    quoted += c;
  }
  quoted += u'"';
  return stringValue(quoted);
}

} // namespace

QString autostartDesktopEntry(const QString &name, const QString &target,
                              const QString &workingFolder) {
  // Sessions start autostart entries after the panel when asked to; the delay covers sessions
  // whose tray host comes up late.
  return QStringLiteral("[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=") +
         stringValue(name) + QStringLiteral("\nExec=") + execArgument(target) +
         QStringLiteral("\nPath=") + stringValue(workingFolder) +
         QStringLiteral("\n"
                        "Terminal=false\n"
                        "X-GNOME-Autostart-enabled=true\n"
                        "X-GNOME-Autostart-Delay=5\n"
                        "X-KDE-autostart-after=panel\n"
                        "X-KDE-autostart-phase=2\n"
                        "X-MATE-Autostart-Delay=5\n");
}

} // namespace pontelo
