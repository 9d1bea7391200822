/*
 * Rethrows the exception in flight to sort it by type, Error before its base std::exception.
 */
#include "common/error.h"

namespace pontelo {

QString caughtMessage() {
  try {
    throw;
  } catch (const Error &error) {
    return error.message();
  } catch (const std::exception &error) {
    return QString::fromLocal8Bit(error.what());
  } catch (...) {
    return QStringLiteral("Erro desconhecido.");
  }
}

} // namespace pontelo
