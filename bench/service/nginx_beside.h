#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace pontelo::bench {

// A file nginx serves as it is, at its path, with its headers.
struct ServedFile {
  QByteArray path; // "/pagina"
  QByteArray bytes;
  QByteArray contentType;
  QByteArray contentEncoding; // empty: none
};

// nginx on a free loopback port serving the files from memory's copy on disk, with as many worker
// processes as asked, stopped by its pid when this goes. unavailable() says why it is not running
// (not installed, or it did not start).
class NginxBeside final {
public:
  NginxBeside(int workers, const QList<ServedFile> &files);
  ~NginxBeside();
  NginxBeside(const NginxBeside &) = delete;
  NginxBeside &operator=(const NginxBeside &) = delete;

  const QString &unavailable() const { return unavailable_; }
  const QByteArray &base() const { return base_; }

private:
  QTemporaryDir folder_;
  QProcess process_;
  QByteArray base_;
  QString unavailable_;
};

} // namespace pontelo::bench
