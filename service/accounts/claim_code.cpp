/*
 * Builds a claim code from random bytes, one symbol per byte, and raises Error rather than return
 * a code when the generator fails.
 */
#include "claim_code.h"

#include "common/error.h"

#include <QByteArray>
#include <openssl/rand.h>

namespace pontelo::service {
namespace {

// 32 symbols, 5 bits each; no 0/O or 1/I.
constexpr char kSymbols[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr int kGroups = 4;
constexpr int kGroupLength = 5;

} // namespace

QString newClaimCode() {
  QByteArray bytes(kGroups * kGroupLength, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), int(bytes.size())) != 1)
    throw Error(QStringLiteral("Falha ao gerar o código de acesso."));
  QString code;
  for (int i = 0; i < bytes.size(); ++i) {
    if (i > 0 && i % kGroupLength == 0)
      code += u'-';
    // 256 is a multiple of 32, so the remainder favours no symbol; byte 200 gives index 8, "J".
    code += QLatin1Char(kSymbols[static_cast<unsigned char>(bytes[i]) % 32]);
  }
  return code;
}

} // namespace pontelo::service
