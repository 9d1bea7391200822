/*
 * Supplies a few QString, QDir, QFileInfo and QFile methods on top of plain Windows calls. Text is
 * kept as UTF-16 and crosses into Windows as std::wstring; QFileInfo gives paths back with forward
 * slashes, and toNativeSeparators turns them into backslashes.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <windows.h>

#include <vector>

std::string QString::toStdString() const {
  const std::wstring wide = toStdWString();
  // The first call only measures and the second fills. With an explicit length no terminator is
  // counted, and empty text gives size 0.
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

QString QString::left(qsizetype n) const {
  if (n < 0 || n >= size())
    return *this;
  QString s;
  s.s_ = s_.substr(0, static_cast<std::size_t>(n));
  return s;
}

// Fills every occurrence of the lowest marker from %1 to %9, so "%2 %1" with "a" gives "%2 a" and
// the next call fills %2. Text without a marker comes back unchanged.
QString QString::arg(const QString &value) const {
  char16_t lowest = 0;
  for (std::size_t i = 0; i + 1 < s_.size(); ++i)
    if (s_[i] == u'%' && s_[i + 1] >= u'1' && s_[i + 1] <= u'9' &&
        (lowest == 0 || s_[i + 1] < lowest))
      lowest = s_[i + 1];
  if (lowest == 0)
    return *this;
  QString out;
  for (std::size_t i = 0; i < s_.size(); ++i) {
    if (s_[i] == u'%' && i + 1 < s_.size() && s_[i + 1] == lowest) {
      out.s_ += value.s_;
      ++i;
    } else {
      out.s_ += s_[i];
    }
  }
  return out;
}

QString QDir::toNativeSeparators(const QString &path) {
  std::wstring text = path.toStdWString();
  for (wchar_t &c : text)
    if (c == L'/')
      c = L'\\';
  return QString::fromStdWString(text);
}

QString QFileInfo::absoluteFilePath() const {
  const std::wstring path = path_.toStdWString();
  // This size includes the terminator, while the length from the second call does not.
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0)
    return {};
  std::vector<wchar_t> buffer(size);
  const DWORD length = GetFullPathNameW(path.c_str(), size, buffer.data(), nullptr);
  std::wstring full(buffer.data(), length);
  for (wchar_t &c : full)
    if (c == L'\\')
      c = L'/';
  return QString::fromStdWString(full);
}

// Cuts at the last slash: "C:/x/a.txt" gives "C:/x", but "C:/a.txt" gives "C:/".
QString QFileInfo::absolutePath() const {
  const std::wstring full = absoluteFilePath().toStdWString();
  const std::size_t slash = full.rfind(L'/');
  if (slash == std::wstring::npos)
    return QString::fromStdWString(full);
  // The root keeps its slash ("C:/"), as Qt gives it.
  const bool root = slash == 2 && full.size() > 1 && full[1] == L':';
  return QString::fromStdWString(full.substr(0, root ? slash + 1 : slash));
}

bool QFileInfo::exists(const QString &path) {
  return GetFileAttributesW(path.toStdWString().c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool QFile::remove(const QString &path) {
  return DeleteFileW(path.toStdWString().c_str()) != FALSE;
}
