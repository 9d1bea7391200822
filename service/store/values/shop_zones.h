#pragma once

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <iterator>

namespace pontelo::service {

// The zones an owner may choose for the shop, Brazil's, each with the place a person knows it by.
struct ShopZone {
  const char *id;
  const char *place;
};

inline constexpr ShopZone kShopZones[] = {
    {"America/Sao_Paulo", "São Paulo, Brasília"},
    {"America/Manaus", "Manaus"},
    {"America/Rio_Branco", "Rio Branco"},
    {"America/Noronha", "Noronha"},
    {"America/Belem", "Belém"},
    {"America/Fortaleza", "Fortaleza"},
    {"America/Recife", "Recife"},
    {"America/Araguaina", "Araguaína"},
    {"America/Maceio", "Maceió"},
    {"America/Bahia", "Salvador"},
    {"America/Cuiaba", "Cuiabá"},
    {"America/Campo_Grande", "Campo Grande"},
    {"America/Porto_Velho", "Porto Velho"},
    {"America/Boa_Vista", "Boa Vista"},
    {"America/Santarem", "Santarém"},
    {"America/Eirunepe", "Eirunepé"},
};

inline bool isShopZone(const QByteArray &id) {
  return std::any_of(std::begin(kShopZones), std::end(kShopZones),
                     [&](const ShopZone &zone) { return id == zone.id; });
}

} // namespace pontelo::service
