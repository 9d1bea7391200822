#pragma once

#include <QString>

namespace pontelo::service {

class StoreConnection;

// The schema's upgrade held by one process of all that share the store, as a row of its own: a
// lock of the server's (GET_LOCK) holds only on the node of a cluster that took it, while a row's
// insert is certified by every node, so only one process anywhere holds it. A holder that died
// leaves its row, which lapses after a minute.
class SchemaLease final {
public:
  // Waits while another process holds it; raises Error when it is not let go in time.
  explicit SchemaLease(const StoreConnection &db);
  // Lets it go; a link lost meanwhile leaves it to lapse.
  ~SchemaLease();
  SchemaLease(const SchemaLease &) = delete;
  SchemaLease &operator=(const SchemaLease &) = delete;

private:
  bool take() const;

  const StoreConnection &db_;
  QString holder_;
};

} // namespace pontelo::service
