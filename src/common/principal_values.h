#pragma once

#include <QString>

namespace pontelo {

// The values the main unit holds once per process, as app.ini had them at start-up: a person's
// later changes live in the options.
struct PrincipalValues {
  bool ligado = false; // automatic synchronisation on: "S" in app.ini
  QString tempo;       // minutes between timed cycles, as text
  QString json;        // the last dashboard document built
};

inline const QString UniqueMutexName = QStringLiteral("{0C8F342C-CCCA-4E7F-8B3B-421C0B30CF28}");

} // namespace pontelo
