#pragma once

#include "common/clock.h"
#include "common/dialogs.h"
#include "platform/platform.h"
#include "shell/Principal.h"
#include "shell/application.h"
#include "support/statement_taps.h"
#include "version.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace pontelo::test {

// What the window asked of the system and of the user, and the statements and balloons it
// produced, in the order they happened.
using Events = QStringList;

class FakePlatform final : public Platform {
public:
  explicit FakePlatform(Events &events) : events_(events) {}

  bool otherCopyRunning = false;
  QString version = QStringLiteral(PONTELO_VERSION_TEXT);

  bool isAppAlreadyRunning(const QString &mutexName) override {
    events_ << QStringLiteral("IsAppAlreadyRunning ") + mutexName;
    return otherCopyRunning;
  }
  void releaseSingleInstance() override {}
  QString productName() override { return QStringLiteral("Debian GNU/Linux 12 (bookworm)"); }
  QString userName() override { return QStringLiteral("caixa"); }
  void createShortcut(const QString &, const QString &, const QString &) override {}
  void writeRunValue(const QString &name, const QString &command) override {
    events_ << QStringLiteral("writeRunValue %1 %2").arg(name, command);
  }
  void deleteRunValue(const QString &name) override {
    events_ << QStringLiteral("deleteRunValue ") + name;
  }
  bool internetConnected(quint32 &flags) override {
    flags = 1;
    return true;
  }
  QString fileVersion(const QString &path) override {
    events_ << QStringLiteral("GetFileVersion ") + path;
    return version;
  }
  void openFile(const QString &) override {}

private:
  Events &events_;
};

class FakeDialogs final : public Dialogs {
public:
  explicit FakeDialogs(Events &events) : events_(events) {}
  void showMessage(const QString &text) override { events_ << QStringLiteral("box: ") + text; }
  bool askYesNo(const QString &title, const QString &question) override {
    events_ << QStringLiteral("ask: %1 | %2").arg(title, question);
    return false;
  }

private:
  Events &events_;
};

// A main window in a folder of its own (its Banco.ini, app.ini and defaults), with fakes for the
// system and the message boxes, and a frozen clock.
class Window {
public:
  Window();
  ~Window();

  // Banco.ini pointing at an embedded database file.
  void useDatabase(const QString &path);
  void writeFile(const QString &name, const QByteArray &contents);
  QByteArray readFile(const QString &name) const;
  QString executablePath() const;
  QString statePath() const; // the log file and the status of the cycles

  // The window, not yet started; its controls built at once unless told otherwise.
  TForm1 &create(Controls controls = Controls::AtOnce);
  TForm1 &start(Controls controls = Controls::AtOnce); // created and through FormCreate
  TForm1 &form() { return *form_; }

  template <typename T> T *find(const char *name) {
    T *found = form_->findChild<T *>(QLatin1String(name));
    if (found == nullptr)
      throw std::runtime_error(std::string("no control ") + name);
    return found;
  }
  QStringList log();
  // The state a user or a later job would find, one line per aspect.
  QStringList snapshot();

  Events events;
  FixedClock clock{QDateTime(QDate(2025, 6, 25), QTime(14, 3, 7))};
  FakePlatform platform{events};
  FakeDialogs dialogs{events};
  Application application;
  StopRequest stop;

private:
  QTemporaryDir dir_;
  std::unique_ptr<TForm1> form_;
  // Set on the window's connection as soon as it exists; declared last, so cleared before the
  // window goes.
  std::optional<LocalStatementTap> tap_;
};

} // namespace pontelo::test

// Readable values in the tests' failure messages.
inline void PrintTo(const QString &text, std::ostream *os) {
  *os << '"' << text.toStdString() << '"';
}
