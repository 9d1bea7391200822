#pragma once

#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>

namespace pontelo::test {

// One object of a window as the desktop's accessibility bus tells it: what a person sees there.
struct ShownObject {
  QString role; // as the bus names it: "tool tip", "menu item", "label", "text", ...
  QString name;
  QString text; // what a text field holds
  QRect place;  // on the screen
};
// An object and all it holds, the object first.
using ShownObjects = QList<ShownObject>;

// Whether one of the objects has the role and the name.
bool shows(const ShownObjects &objects, const QString &role, const QString &name);
// The first object of the role and name; an empty one when there is none.
ShownObject find(const ShownObjects &objects, const QString &role, const QString &name = {});

// What of the program's windows is on screen now.
ShownObjects onScreen(qint64 pid);

// What of the program comes on screen from now on, for a while: a pop-up menu is no part of the
// program's windows and is seen only so.
class ComingOnScreen final {
public:
  explicit ComingOnScreen(qint64 pid);
  ~ComingOnScreen();
  ComingOnScreen(const ComingOnScreen &) = delete;
  ComingOnScreen &operator=(const ComingOnScreen &) = delete;

  // Each object that came on screen so far, with all it holds.
  QList<ShownObjects> seen();

private:
  QProcess reader_;
  QByteArray unread_;
  QList<ShownObjects> seen_;
};

} // namespace pontelo::test
