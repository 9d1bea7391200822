#pragma once

#include <QString>

namespace pontelo {

// One copy of the program per user and state folder. A lock file alone is lost when someone
// deletes or replaces the file while a copy runs: a later copy locks a new file of the same name.
// So the holder also binds a socket in the abstract namespace, named after the user, the state
// folder and the lock's name, which nothing but the end of the holder takes away; the file still
// keeps out copies that do not share the network namespace (containers) and shows who holds it.
class InstanceLock final {
public:
  InstanceLock() = default;
  ~InstanceLock() { release(); }
  InstanceLock(const InstanceLock &) = delete;
  InstanceLock &operator=(const InstanceLock &) = delete;

  // True when another holder, in this process or another, has the lock; otherwise this one holds
  // it until release().
  bool takenByAnother(const QString &folder, const QString &name);
  void release();

private:
  int fileFd_ = -1;
  int socketFd_ = -1;
};

} // namespace pontelo
