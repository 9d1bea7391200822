#pragma once

#include <span>

namespace pontelo::gendata {

// The fixed names and prices a small Brazilian bakery and grocery would have; texts are UTF-8.
struct CatalogProduct {
  const char *description;
  int priceCents; // per unit, or per kilogram when sold by weight
  int costCents;
  bool byWeight;
  bool kitchen; // made in the shop's own kitchen (the restautante flag)
};

struct CatalogPaymentForm {
  int codigo;
  const char *description;
  char tipo;
  int weight; // how often customers pay this way
};

struct CatalogUser {
  const char *login;
  bool active;
};

std::span<const CatalogProduct> productCatalog();
// Words appended to descriptions when more products than the catalogue holds are wanted.
std::span<const char *const> productVariants();
std::span<const CatalogPaymentForm> paymentForms();
std::span<const CatalogUser> users();
std::span<const char *const> sellerNames();
std::span<const char *const> firstNames();
std::span<const char *const> surnames();
std::span<const char *const> supplierNames();
std::span<const char *const> billDescriptions();
std::span<const char *const> cashBookExpenses();

} // namespace pontelo::gendata
