/*
 * Posts registrations and documents to a running service and checks both the body and the reason
 * header of each answer. The expected pair travels as an Answer, and expectAnswer compares it
 * field by field with the HttpResult. Each test starts its own ServiceInstance, so nothing carries
 * over between them. Within a test the posts share that instance's state, so their order is part
 * of what is tested.
 */
#include "panel_owner.h"

#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

// The body stays "1" or "0" for programs that read nothing else; a refusal says why in a header.
const QByteArray kReason = "X-Pontelo-Motivo";

struct Answer {
  QByteArray body;
  // Empty for an accepted post.
  QByteArray reason;
};

Answer answerOf(const HttpResult &result) {
  return {result.body, result.header(kReason)};
}

void expectAnswer(const HttpResult &result, const Answer &expected) {
  EXPECT_EQ(result.body, expected.body);
  // A null and an empty QByteArray compare equal, so an expected {} also requires that an accepted
  // post gives no reason.
  EXPECT_EQ(result.header(kReason), expected.reason);
}

const QByteArray kEmail = "dono@padaria.example";

// Every refusal of the program's posts in open registration, and the reason it carries.
TEST(RefusalReason, EachRefusedPostSaysWhy) {
  // The limit of 3 is low enough to reach here: the two registrations below and "nova" in the
  // table fill it, so "quarta" is the fourth.
  ServiceInstance service(false, {}, QStringLiteral("aberto"),
                          {QStringLiteral("--cadastros-por-endereco"), QStringLiteral("3")});
  ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
  expectAnswer(registerCompany(service, kEmail, "Padaria", kInitialPassword), {"1", {}});
  // The trailing {} registers this company without a key, which the later case that offers one for
  // it depends on.
  expectAnswer(registerCompany(service, "antiga@padaria.example", "Antiga", kInitialPassword, {}),
               {"1", {}});
  const struct {
    const char *what;
    // Holding the post in a function delays it until the loop calls it; building the table sends
    // nothing.
    std::function<HttpResult()> post;
    Answer answer;
  } cases[] = {
      {"a document with the bound key",
       [&] { return postDocument(service, kEmail, sampleDocument()); },
       {"1", {}}},
      {"a document for an e-mail nobody registered",
       [&] { return postDocument(service, "ninguem@padaria.example", sampleDocument()); },
       {"0", "email-desconhecido"}},
      {"a document without the key",
       [&] { return postDocument(service, kEmail, sampleDocument(), {}); },
       {"0", "chave-ausente"}},
      {"a document with another key",
       [&] { return postDocument(service, kEmail, sampleDocument(), kOtherKey); },
       {"0", "chave-recusada"}},
      {"a document with something that is no key",
       [&] { return postDocument(service, kEmail, sampleDocument(), "abc"); },
       {"0", "chave-recusada"}},
      {"what is no dashboard document",
       [&] { return postDocument(service, kEmail, "{\"vendas\": 1}"); },
       {"0", "documento-recusado"}},
      {"a registration without the bound key",
       [&] { return registerCompany(service, kEmail, "Intrusa", kInitialPassword, {}); },
       {"0", "chave-ausente"}},
      {"a registration with another key",
       [&] { return registerCompany(service, kEmail, "Intrusa", kInitialPassword, kOtherKey); },
       {"0", "chave-recusada"}},
      {"a key for a company registered without one, outside the owner's window",
       [&] {
         return registerCompany(service, "antiga@padaria.example", "Antiga", kInitialPassword,
                                kOtherKey);
       },
       {"0", "chave-recusada"}},
      {"a registration without an e-mail",
       [&] { return registerCompany(service, "sem-arroba", "Padaria", kInitialPassword); },
       {"0", "documento-recusado"}},
      {"a third company from one address",
       [&] { return registerCompany(service, "nova@padaria.example", "Nova", kInitialPassword); },
       {"1", {}}},
      {"a fourth company from one address",
       [&] {
         return registerCompany(service, "quarta@padaria.example", "Quarta", kInitialPassword);
       },
       {"0", "limite"}},
  };
  // Runs in table order against one service. If "nova" came after "quarta", then "quarta" would be
  // the third company and be accepted. Mismatches are reported inside expectAnswer, so the trace
  // is what names the case.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    expectAnswer(c.post(), c.answer);
  }
}

// Approval: an e-mail the operator did not add, and a till that brings another code than the one
// the operator gave.
TEST(RefusalReason, ApprovalRefusalsSayWhy) {
  ServiceInstance service(false, {}, QStringLiteral("aprovado"));
  ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
  expectAnswer(registerCompany(service, kEmail, "Padaria", kInitialPassword),
               {"0", "nao-aprovado"});
  const QByteArray code = service.approve(kEmail);
  // An empty code would make the registrations below meaningless, so the test stops here.
  ASSERT_FALSE(code.isEmpty());
  expectAnswer(registerCompany(service, kEmail, "Padaria", "senha-qualquer"),
               {"0", "codigo-errado"});
  // The code goes where the password went. It must still work after the wrong attempt just above.
  expectAnswer(registerCompany(service, kEmail, "Padaria", code), {"1", {}});
  EXPECT_EQ(answerOf(postDocument(service, kEmail, sampleDocument())).reason, QByteArray());
}

} // namespace
} // namespace pontelo::test
