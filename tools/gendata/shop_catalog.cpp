/*
 * Holds the fixed word and price lists from which the generated shop is made. Each function
 * returns a span over a static array, so callers may keep the span or references into it for the
 * whole run, and its size follows the array when entries are added. The accented texts must be
 * decoded as UTF-8, as text() does. Where an entry is drawn by index, changing the length or order
 * of its list changes the generated rows even with the same seed.
 */
#include "shop_catalog.h"

namespace pontelo::gendata {

// The two flags are independent: PÃO FRANCÊS is sold by weight and made in the kitchen, PRESUNTO
// FATIADO only by weight, PINGADO only made in the kitchen, and ARROZ neither. In each row the
// cost is below the price by more than the 5 percent discount a sale line can get, so discounted
// lines still earn a margin.
std::span<const CatalogProduct> productCatalog() {
  static const CatalogProduct products[] = {
      {"PÃO FRANCÊS", 1490, 620, true, true},
      {"PÃO DE QUEIJO", 4990, 2100, true, true},
      {"PÃO DE FORMA TRADICIONAL 500G", 899, 510, false, false},
      {"PÃO DOCE COM CREME", 650, 240, false, true},
      {"BAGUETE", 890, 310, false, true},
      {"CROISSANT DE PRESUNTO E QUEIJO", 990, 420, false, true},
      {"BOLO DE FUBÁ", 2490, 980, false, true},
      {"BOLO DE CENOURA COM CHOCOLATE", 3290, 1250, false, true},
      {"SONHO DE CREME", 590, 210, false, true},
      {"ROSCA DE COCO", 1890, 740, false, true},
      {"COXINHA DE FRANGO", 790, 280, false, true},
      {"EMPADA DE PALMITO", 850, 330, false, true},
      {"ESFIHA DE CARNE", 690, 250, false, true},
      {"MISTO QUENTE", 1200, 450, false, true},
      {"PINGADO", 600, 150, false, true},
      {"CAFÉ EXPRESSO", 650, 140, false, true},
      {"CAPPUCCINO", 990, 290, false, true},
      {"SUCO DE LARANJA 300ML", 1090, 380, false, true},
      {"TORTA DE LIMÃO (FATIA)", 1490, 520, false, true},
      {"PUDIM DE LEITE (FATIA)", 1290, 430, false, true},
      {"BRIGADEIRO", 350, 110, false, true},
      {"QUINDIM", 590, 200, false, true},
      {"BISCOITO DE POLVILHO", 5990, 2600, true, false},
      {"PRESUNTO FATIADO", 4790, 3100, true, false},
      {"MUÇARELA FATIADA", 5690, 3900, true, false},
      {"REQUEIJÃO CREMOSO 200G", 989, 640, false, false},
      {"MANTEIGA COM SAL 200G", 1590, 1080, false, false},
      {"LEITE INTEGRAL 1L", 599, 430, false, false},
      {"IOGURTE NATURAL 170G", 449, 260, false, false},
      {"OVOS BRANCOS (DÚZIA)", 1190, 820, false, false},
      {"CAFÉ TORRADO E MOÍDO 500G", 2490, 1790, false, false},
      {"AÇÚCAR CRISTAL 1KG", 549, 390, false, false},
      {"ARROZ TIPO 1 5KG", 2890, 2240, false, false},
      {"FEIJÃO CARIOCA 1KG", 899, 640, false, false},
      {"MACARRÃO ESPAGUETE 500G", 499, 310, false, false},
      {"ÓLEO DE SOJA 900ML", 749, 560, false, false},
      {"FARINHA DE TRIGO 1KG", 589, 400, false, false},
      {"CHOCOLATE AO LEITE 90G", 699, 420, false, false},
      {"ÁGUA MINERAL SEM GÁS 500ML", 300, 110, false, false},
      {"REFRIGERANTE GUARANÁ 2L", 999, 620, false, false},
  };
  return products;
}

// Ten words over forty products allow 400 further descriptions, 440 with the plain ones, which
// covers the 400 products of the large profile. Removing words or products reduces that room.
std::span<const char *const> productVariants() {
  static const char *const variants[] = {"PEQUENO",  "MÉDIO",   "GRANDE",      "FAMÍLIA",
                                         "INTEGRAL", "LIGHT",   "ZERO AÇÚCAR", "ORGÂNICO",
                                         "PROMOÇÃO", "ESPECIAL"};
  return variants;
}

// The weights add up to 100, so each reads as a percentage, though pickForm works with any
// positive sum. SalesWriter acts on two of the letters: D puts cash in the register and T creates
// a debt. Changing either letter here without changing writePayment would lose those effects.
std::span<const CatalogPaymentForm> paymentForms() {
  static const CatalogPaymentForm forms[] = {
      {1, "DINHEIRO", 'D', 34},         {2, "CARTÃO DE CRÉDITO", 'C', 20},
      {3, "CARTÃO DE DÉBITO", 'E', 20}, {4, "PIX", 'I', 16},
      {5, "A PRAZO", 'T', 4},           {6, "CHEQUE", 'Q', 1},
      {7, "CONVÊNIO", 'V', 2},          {8, "VALE REFEIÇÃO", 'R', 2},
      {9, "VALE COMBUSTÍVEL", 'O', 1},
  };
  return forms;
}

// Keeps one inactive user among the active ones. SalesWriter takes the first two active users as
// today's operators, so at least two must stay active.
std::span<const CatalogUser> users() {
  static const CatalogUser list[] = {
      {"joão", true}, {"maria", true}, {"josé", true}, {"ana", true}, {"antônio", false},
  };
  return list;
}

std::span<const char *const> sellerNames() {
  static const char *const names[] = {"CARLOS ALBERTO", "FERNANDA LIMA", "JOÃO PAULO",
                                      "LUCIANA GONÇALVES"};
  return names;
}

std::span<const char *const> firstNames() {
  static const char *const names[] = {
      "ANA",     "ANTÔNIO", "BEATRIZ",  "CÉSAR", "CONCEIÇÃO", "DÉBORA",    "FÁBIO",  "FRANCISCO",
      "GABRIEL", "HELENA",  "INÊS",     "JOÃO",  "JOSÉ",      "JÚLIA",     "LÚCIA",  "MÁRCIO",
      "MARIA",   "MÔNICA",  "PATRÍCIA", "PAULO", "RAFAEL",    "SEBASTIÃO", "SIMÕES", "VITÓRIA",
  };
  return names;
}

// One of the 24 first names with one of these 20 surnames gives 480 pairs, fewer than the 2000
// customers of the large profile, so such a pair cannot identify a person.
std::span<const char *const> surnames() {
  static const char *const names[] = {
      "ALMEIDA",   "ARAÚJO", "BRANDÃO",   "CARVALHO", "CONCEIÇÃO",  "FALCÃO",  "GONÇALVES",
      "GUIMARÃES", "LEÃO",   "MAGALHÃES", "MONTEIRO", "NASCIMENTO", "PEREIRA", "RIBEIRO",
      "ROMÃO",     "SILVA",  "SOUZA",     "TEIXEIRA", "VALADÃO",    "XAVIER",
  };
  return names;
}

std::span<const char *const> supplierNames() {
  static const char *const names[] = {
      "MOINHO SÃO JORGE LTDA",     "LATICÍNIOS BOA VISTA LTDA", "DISTRIBUIDORA DE BEBIDAS ITAÚNA",
      "FRIGORÍFICO SERRA AZUL",    "EMBALAGENS PARANÁ EIRELI",  "CAFÉ TORREFAÇÃO MINEIRA",
      "HORTIFRUTI CEASA CAMPINAS", "GÁS E ÁGUA CONFIANÇA",
  };
  return names;
}

std::span<const char *const> billDescriptions() {
  static const char *const texts[] = {
      "ALUGUEL",          "ENERGIA ELÉTRICA", "ÁGUA E ESGOTO",  "INTERNET E TELEFONE",
      "FARINHA DE TRIGO", "LATICÍNIOS",       "EMBALAGENS",     "MANUTENÇÃO DO FORNO",
      "CONTABILIDADE",    "SALÁRIOS",         "GÁS DE COZINHA", "IMPOSTOS (DAS)",
  };
  return texts;
}

// closeDay draws one of these for a cash book expense, so the list must not be empty.
std::span<const char *const> cashBookExpenses() {
  static const char *const texts[] = {
      "PAGAMENTO A FORNECEDOR", "DESPESAS GERAIS",   "COMPRA DE GÁS",
      "MATERIAL DE LIMPEZA",    "DEPÓSITO BANCÁRIO", "VALE A FUNCIONÁRIO",
  };
  return texts;
}

} // namespace pontelo::gendata
