/*
 * Writes the shop's basic records and gathers in ShopData the codes that later writers draw from.
 * Codes are counted here and not read back from the database, so each one put in ShopData must
 * match the row just inserted. Customers, suppliers and products all draw from the same generator,
 * so changing the order or number of draws changes the data that follows.
 */
#include "registry_writer.h"

#include "shop_catalog.h"
#include "values.h"

namespace pontelo::gendata {
namespace {

void writeCompany(Loader &loader) {
  RowInserter &cidade = loader.table(QStringLiteral("cidade"), {"codigo", "nome", "coduf", "uf"});
  // Written before the company, whose id_cidade points at this code 1.
  loader.insert(cidade, {1, text("RIBEIRÃO PRETO"), 35, QStringLiteral("SP")});
  RowInserter &empresa =
      loader.table(QStringLiteral("empresa"), {"codigo", "fantasia", "razao", "cnpj",
                                               "responsavel_empresa", "email", "id_cidade"});
  loader.insert(empresa, {1, text("PADARIA BOA ESPERANÇA"), text("PANIFICADORA BOA ESPERANÇA LTDA"),
                          QStringLiteral("12.345.678/0001-95"), text("JOSÉ APARECIDO DA CONCEIÇÃO"),
                          QStringLiteral("contato@boaesperanca.example"), 1});
  // The app database is not set up in a fresh shop.
  RowInserter &config =
      loader.table(QStringLiteral("config"),
                   {"codigo", "servidor_app", "usuario_app", "senha_app", "database_app"});
  loader.insert(config, {1, QString(""), QString(""), QString(""), QString("")});
}

void writeUsers(Loader &loader, ShopData &shop) {
  RowInserter &usuarios = loader.table(QStringLiteral("usuarios"), {"codigo", "login", "ativo"});
  int codigo = 0;
  for (const CatalogUser &user : users()) {
    loader.insert(usuarios, {++codigo, text(user.login), yesNo(user.active)});
    // Inactive users get a row and use up a code, but stay out of activeUsers, so no generated
    // note is issued by one.
    if (user.active)
      shop.activeUsers.append(codigo);
  }
  RowInserter &vendedores = loader.table(QStringLiteral("vendedores"), {"codigo", "nome"});
  codigo = 0;
  for (const char *name : sellerNames()) {
    loader.insert(vendedores, {++codigo, text(name)});
    shop.sellers.append(codigo);
  }
}

void writePeople(Loader &loader, Prng &prng, const SizeProfile &profile, ShopData &shop) {
  RowInserter &pessoa =
      loader.table(QStringLiteral("pessoa"), {"codigo", "razao", "ativo", "cli", "forn"});
  // Code 1 is the anonymous consumer, which is not added to shop.customers. With 100 customers,
  // they take codes 2 to 101 and the suppliers start at 102.
  int codigo = 1;
  loader.insert(pessoa, {codigo, text("CONSUMIDOR FINAL"), yesNo(true), yesNo(true), yesNo(false)});
  const auto first = firstNames();
  const auto last = surnames();
  for (int i = 0; i < profile.customers; ++i) {
    // One draw after the other: the operands of + have no fixed order of evaluation.
    QString name = QString::fromUtf8(first[prng.below(first.size())]);
    name += u' ' + QString::fromUtf8(last[prng.below(last.size())]);
    name += u' ' + QString::fromUtf8(last[prng.below(last.size())]);
    loader.insert(pessoa, {++codigo, name, yesNo(prng.percent(90)), yesNo(true), yesNo(false)});
    // Inactive customers are added too, so bills can belong to people who are no longer active.
    shop.customers.append(codigo);
  }
  for (const char *name : supplierNames()) {
    loader.insert(pessoa,
                  {++codigo, text(name), yesNo(prng.percent(85)), yesNo(false), yesNo(true)});
    shop.suppliers.append(codigo);
  }
}

void writeProducts(Loader &loader, Prng &prng, const SizeProfile &profile, ShopData &shop) {
  RowInserter &produto =
      loader.table(QStringLiteral("produto"), {"codigo", "descricao", "pr_custo2", "qtd_atual",
                                               "qtd_min", "ativo", "restautante"});
  const auto catalog = productCatalog();
  const auto variants = productVariants();
  for (int i = 0; i < profile.products; ++i) {
    const CatalogProduct &item = catalog[i % catalog.size()];
    // Counts how often the catalogue has been used up. With 40 items, product 85 is item 5 in
    // round 2 and takes the second variant. Round 0 keeps the catalogue's own description and
    // prices.
    const qsizetype round = i / catalog.size();
    QString description = QString::fromUtf8(item.description);
    int price = item.priceCents;
    int cost = item.costCents;
    if (round > 0) {
      description += u' ' + QString::fromUtf8(variants[(round - 1) % variants.size()]);
      // Once every variant has been used, the round number keeps descriptions apart: with 3
      // variants, round 4 takes the first one again and adds "4".
      if (round > static_cast<qsizetype>(variants.size()))
        description += u' ' + QString::number(round);
      // One percentage scales both price and cost, so their ratio stays nearly the same: 1000 and
      // 600 at 130% become 1300 and 780.
      const int percent = static_cast<int>(prng.between(80, 130));
      price = price * percent / 100;
      cost = cost * percent / 100;
    }
    // Quantities are in thousandths, so the minimum is 5 to 20 whole units. Below, goods sold by
    // weight can get fractions, while the last case gives whole units.
    const qint64 minimum = prng.between(5, 20) * 1000;
    // Some kitchen products run short, as they do by the end of a day.
    const qint64 stock = item.kitchen && prng.percent(30) ? prng.between(0, minimum)
                         : item.byWeight                  ? prng.between(0, 30000)
                                                          : prng.between(0, 120) * 1000;
    const int codigo = i + 1;
    // The row stores the cost but no selling price; the price lives on in shop.products for the
    // writers that need it.
    loader.insert(produto, {codigo, description, money(cost), quantity(stock), quantity(minimum),
                            yesNo(prng.percent(95)), yesNo(item.kitchen)});
    shop.products.append(Product{codigo, price, cost, item.byWeight});
  }
}

void writePaymentForms(Loader &loader) {
  RowInserter &forma = loader.table(QStringLiteral("forma_pagamento"), {"codigo", "descricao"});
  for (const CatalogPaymentForm &form : paymentForms())
    loader.insert(forma, {form.codigo, text(form.description)});
}

} // namespace

// The returned ShopData must be complete before other writers draw from its lists.
ShopData writeRegistry(Loader &loader, Prng &prng, const SizeProfile &profile) {
  ShopData shop;
  writeCompany(loader);
  writeUsers(loader, shop);
  writePeople(loader, prng, profile, shop);
  writeProducts(loader, prng, profile, shop);
  writePaymentForms(loader);
  return shop;
}

} // namespace pontelo::gendata
