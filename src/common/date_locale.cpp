/*
 * Swaps Qt's default locale for pt_BR when its language is C.
 */
#include "common/date_locale.h"

namespace pontelo {

QLocale dateLocale() {
  const QLocale locale;
  return locale.language() == QLocale::C ? QLocale(QLocale::Portuguese, QLocale::Brazil) : locale;
}

} // namespace pontelo
