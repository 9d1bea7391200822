#pragma once

#include <QByteArray>
#include <QString>

namespace pontelo {

// The installation's secret: 256 random bits kept in the settings folder, readable by its user
// only, made the first time it is needed. It never goes into app.ini, which another program shares.
class InstallationSecret final {
public:
  explicit InstallationSecret(const QString &settingsFolder);

  // The secret's bytes. Raises Error naming the file when it cannot be read or made, or when what
  // the file holds is not a secret: a damaged file is never replaced, since the services know this
  // installation by it.
  QByteArray value();

  static QString fileIn(const QString &settingsFolder);

private:
  QString path_;
  QByteArray value_;
};

} // namespace pontelo
