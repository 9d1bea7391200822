#pragma once

#include <QHash>
#include <QString>
#include <mutex>
#include <optional>

namespace pontelo::service {

// The zone each company's row held when this process last read it, as stored (empty: none
// chosen). A post passes it to the procedure, which refuses one the row no longer holds, so a
// zone kept here is never trusted, only spared a round trip.
class ZoneMemo final {
public:
  std::optional<QString> find(const QString &company) const;
  void keep(const QString &company, const QString &stored);
  void forget(const QString &company);

private:
  mutable std::mutex guard_;
  QHash<QString, QString> stored_;
};

} // namespace pontelo::service
