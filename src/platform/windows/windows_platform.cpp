/*
 * Answers the Platform calls directly with Win32: the registry, a named mutex, COM, version
 * resources and the shell. Small scope objects own the keys, interface pointers and COM itself, so
 * an early return or a throw still releases them. The mutex handle is the only state that lasts
 * between calls. Failures come back as empty results or pass silently, except in writeRunValue,
 * which throws.
 */
#include "platform/platform.h"

#include "common/error.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wininet.h>

#include <string>
#include <vector>

namespace pontelo {
namespace {

constexpr wchar_t kVersionKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr wchar_t kRunKey[] = L"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUN";

// A registry key that is closed on every way out. Opening never creates the key.
class RegistryKey final {
public:
  RegistryKey(HKEY root, const wchar_t *path, REGSAM access) {
    if (RegOpenKeyExW(root, path, 0, access, &key_) != ERROR_SUCCESS)
      key_ = nullptr;
  }
  ~RegistryKey() {
    if (key_ != nullptr)
      RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey &) = delete;
  RegistryKey &operator=(const RegistryKey &) = delete;

  // The only sign of a failed open, so callers test it before using get().
  explicit operator bool() const { return key_ != nullptr; }
  HKEY get() const { return key_; }

private:
  HKEY key_ = nullptr;
};

// A COM interface pointer released on every way out.
template <class Interface> class ComRef final {
public:
  ComRef() = default;
  ~ComRef() {
    if (p_ != nullptr)
      p_->Release();
  }
  ComRef(const ComRef &) = delete;
  ComRef &operator=(const ComRef &) = delete;

  // COM writes the new pointer straight over p_ without releasing an old one, so call this only on
  // a ComRef that is still empty.
  void **out() { return reinterpret_cast<void **>(&p_); }
  Interface *operator->() const { return p_; }

private:
  Interface *p_ = nullptr;
};

// COM for the calling thread, for as long as the scope lasts; a thread that already has it keeps
// its own apartment.
class ComScope final {
public:
  // A repeated initialisation returns S_FALSE, which counts as success and must also be balanced.
  // A thread already in another apartment model gets a failure code, and then CoUninitialize must
  // not run.
  ComScope() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComScope() {
    if (initialised_)
      CoUninitialize();
  }
  ComScope(const ComScope &) = delete;
  ComScope &operator=(const ComScope &) = delete;

private:
  bool initialised_;
};

// Asks twice: first for the type and the size in bytes, then for the data. A missing value, a type
// that is not a string, or a value that grew between the two calls gives an empty string.
// REG_EXPAND_SZ text is returned with its variables unexpanded.
std::wstring readString(HKEY key, const wchar_t *name) {
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return {};
  // The extra element leaves room for a zero of our own: 10 stored bytes give 6 elements, and
  // index 5 is then set to zero.
  std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE *>(buffer.data()),
                       &bytes) != ERROR_SUCCESS)
    return {};
  buffer[bytes / sizeof(wchar_t)] = L'\0'; // stored data need not end in a zero
  return buffer.data();
}

class WindowsPlatform final : public Platform {
public:
  ~WindowsPlatform() override { releaseSingleInstance(); }

  bool isAppAlreadyRunning(const QString &mutexName) override {
    // CreateMutexW reports an existing name through the last error while still returning a valid
    // handle, so a stale code must not be left to be read as its answer.
    SetLastError(ERROR_SUCCESS);
    HANDLE mutex = CreateMutexW(nullptr, TRUE, mutexName.toStdWString().c_str());
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
      // Keeping this handle would keep the name alive after its owner has gone, and later copies
      // would still be turned away.
      if (mutex != nullptr)
        CloseHandle(mutex);
      return true;
    }
    // When no mutex could be created, the answer is still false and no lock is held. Otherwise any
    // lock taken earlier is dropped first, so mutex_ holds a single handle.
    if (mutex != nullptr) {
      releaseSingleInstance();
      mutex_ = mutex;
    }
    return false;
  }

  void releaseSingleInstance() override {
    if (mutex_ == nullptr)
      return;
    ReleaseMutex(mutex_);
    // Detection rests on the name existing, not on who owns the mutex, so closing the last handle
    // is what lets another copy start.
    CloseHandle(mutex_);
    mutex_ = nullptr;
  }

  QString productName() override {
    const RegistryKey key(HKEY_LOCAL_MACHINE, kVersionKey, KEY_READ);
    return key ? QString::fromStdWString(readString(key.get(), L"ProductName")) : QString();
  }

  QString userName() override {
    wchar_t buffer[25];
    DWORD size = 25;
    if (!GetUserNameW(buffer, &size) || size == 0)
      return {};
    // On success size counts the terminating zero: "maria" gives 6, and 5 characters are kept.
    return QString::fromStdWString(std::wstring(buffer, size - 1)); // less the terminating zero
  }

  void createShortcut(const QString &linkPath, const QString &target,
                      const QString &workingFolder) override {
    // Declared before the interface pointers so that it is destroyed after them; they must be
    // released while COM is still initialised.
    const ComScope com;
    ComRef<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.out())))
      return;
    link->SetArguments(L"");
    link->SetPath(target.toStdWString().c_str());
    link->SetWorkingDirectory(workingFolder.toStdWString().c_str());
    ComRef<IPersistFile> file;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.out())))
      file->Save(linkPath.toStdWString().c_str(), TRUE);
  }

  void writeRunValue(const QString &name, const QString &command) override {
    // The 64-bit view is named so that a 32-bit build is not redirected to another key.
    // deleteRunValue must open the same view to find what was written here.
    const RegistryKey key(HKEY_LOCAL_MACHINE, kRunKey, KEY_WRITE | KEY_WOW64_64KEY);
    const std::wstring data = command.toStdWString();
    // The registry wants bytes, with the terminating zero included: 5 characters give 12.
    const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    if (!key ||
        RegSetValueExW(key.get(), name.toStdWString().c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE *>(data.c_str()), bytes) != ERROR_SUCCESS)
      throw Error(
          QStringLiteral("Não foi possível gravar o valor '%1' da inicialização com o sistema")
              .arg(name));
  }

  void deleteRunValue(const QString &name) override {
    const RegistryKey key(HKEY_LOCAL_MACHINE, kRunKey, KEY_WRITE | KEY_WOW64_64KEY);
    if (key)
      RegDeleteValueW(key.get(), name.toStdWString().c_str());
  }

  bool internetConnected(quint32 &flags) override {
    DWORD state = 0;
    const bool connected = InternetGetConnectedState(&state, 0) != FALSE;
    flags = state;
    return connected;
  }

  QString fileVersion(const QString &path) override {
    const std::wstring file = path.toStdWString();
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &unused);
    if (size == 0)
      return {};
    std::vector<BYTE> data(size);
    // VerQueryValueW points this into data, so it is valid only while that buffer lives.
    VS_FIXEDFILEINFO *info = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data()) ||
        !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&info), &length) ||
        info == nullptr || length < sizeof(VS_FIXEDFILEINFO))
      return {};
    return QString::fromStdWString(std::to_wstring(HIWORD(info->dwFileVersionMS)) + L'.' +
                                   std::to_wstring(LOWORD(info->dwFileVersionMS)) + L'.' +
                                   std::to_wstring(HIWORD(info->dwFileVersionLS)) + L'.' +
                                   std::to_wstring(LOWORD(info->dwFileVersionLS)));
  }

  void openFile(const QString &path) override {
    ShellExecuteW(nullptr, L"open", path.toStdWString().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }

private:
  HANDLE mutex_ = nullptr;
};

} // namespace

std::unique_ptr<Platform> createPlatform() {
  return std::make_unique<WindowsPlatform>();
}

} // namespace pontelo
