#include "process_zone.h"

#include <QTimeZone>
#include <ctime>

namespace pontelo::service {

void nameProcessZone() {
  if (qEnvironmentVariableIsSet("TZ"))
    return;
  const QByteArray id = QTimeZone::systemTimeZoneId();
  // The leading colon has glibc read the zone's file alone; the system's file when Qt found no
  // name it knows.
  qputenv("TZ",
          !id.isEmpty() && QTimeZone::isTimeZoneIdAvailable(id) ? ':' + id : ":/etc/localtime");
  tzset();
}

} // namespace pontelo::service
