// Preloaded before libfaketime. Left alone, libfaketime makes a semaphore and a shared-memory file
// in /dev/shm for the first faked process, named after its pid, and every process it starts must
// open them or make its own under its pid: a forked child's exit removes them, and a process
// killed leaves them behind, so a later process whose pid meets a leftover cannot start at all.
// Refusing that one semaphore makes libfaketime go on without sharing, which a faked clock set by
// an absolute start or by a file does not need.
#include <dlfcn.h>
#include <semaphore.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <sys/types.h>

extern "C" sem_t *sem_open(const char *name, int flags, ...) {
  static constexpr char kFaketimePrefix[] = "/faketime_sem_";
  if (std::strncmp(name, kFaketimePrefix, sizeof kFaketimePrefix - 1) == 0) {
    errno = EACCES;
    return SEM_FAILED;
  }
  using Open = sem_t *(*)(const char *, int, ...);
  static const auto next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "sem_open"));
  if ((flags & O_CREAT) == 0)
    return next(name, flags);
  va_list rest;
  va_start(rest, flags);
  const auto mode = static_cast<mode_t>(va_arg(rest, unsigned));
  const unsigned value = va_arg(rest, unsigned);
  va_end(rest);
  return next(name, flags, mode, value);
}
