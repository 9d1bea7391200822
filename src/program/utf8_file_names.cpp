/*
 * Changes LC_CTYPE alone, and only when the current codeset is not UTF-8.
 */
#include "program/utf8_file_names.h"

#include <QByteArray>
#include <clocale>
#include <langinfo.h>

namespace pontelo {

void useUtf8CharacterType() {
  if (QByteArray(nl_langinfo(CODESET)) != "UTF-8")
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

} // namespace pontelo
