#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace pontelo::test {

// An environment variable set for as long as the object lives, then put back as it was.
class ScopedVariable final {
public:
  ScopedVariable(const char *name, const QString &value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name)) {
    qputenv(name, QFile::encodeName(value));
  }
  ~ScopedVariable() {
    if (had_)
      qputenv(name_, saved_);
    else
      qunsetenv(name_);
  }
  ScopedVariable(const ScopedVariable &) = delete;
  ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
  const char *name_;
  bool had_;
  QByteArray saved_;
};

} // namespace pontelo::test
