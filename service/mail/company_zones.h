#pragma once

#include <QString>
#include <QTimeZone>

namespace pontelo::service {

// The zone a company's days, usual hours and mails follow: the service's --fuso for every
// company, read in this one place.
class CompanyZones final {
public:
  explicit CompanyZones(QTimeZone fallback) : fallback_(std::move(fallback)) {}
  QTimeZone of(const QString &email) const;

private:
  QTimeZone fallback_;
};

} // namespace pontelo::service
