#include "program/character_type.h"

#include <clocale>

namespace pontelo {

void useNeutralCharacterType() {
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

} // namespace pontelo
