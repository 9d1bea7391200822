#pragma once

#include <QLocale>

namespace pontelo {

// The locale the program's dates and times follow: the process's own, or Brazilian Portuguese
// when the process names none (C or POSIX, as services and cron start it), so that a shop's log
// never reads "18 Dec 2026".
QLocale dateLocale();

} // namespace pontelo
