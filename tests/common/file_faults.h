#pragma once

#include <QString>

namespace pontelo::test {

// A tmpfs of a few pages mounted on a folder for as long as the object lives, so that a test can
// fill a disk for real. failure() says why it could not be mounted (it takes root).
class SmallFilesystem final {
public:
  SmallFilesystem(const QString &folder, int kibibytes);
  ~SmallFilesystem();
  SmallFilesystem(const SmallFilesystem &) = delete;
  SmallFilesystem &operator=(const SmallFilesystem &) = delete;

  const QString &failure() const { return failure_; }
  // Fills the filesystem with a file of its own, in its top folder, until only `freeBytes` (whole
  // pages) stay free.
  void fillLeaving(qint64 freeBytes) const;

private:
  QString folder_;
  QString failure_;
};

// The immutable attribute (chattr +i) on a file for as long as the object lives. failure() says
// why it could not be set (it takes root and a filesystem that has the attribute).
class ImmutableFlag final {
public:
  explicit ImmutableFlag(const QString &path);
  ~ImmutableFlag();
  ImmutableFlag(const ImmutableFlag &) = delete;
  ImmutableFlag &operator=(const ImmutableFlag &) = delete;

  const QString &failure() const { return failure_; }

private:
  QString path_;
  QString failure_;
};

// The system's text for an errno value, as the program's messages carry it.
QString systemReason(int code);

} // namespace pontelo::test
