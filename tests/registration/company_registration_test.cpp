/*
 * Drives a company registration from the filled-in record to the posted form, the log and the page
 * the service shows. click() builds a new registration over the fixture's company, log and fixed
 * clock and calls its button handler, so a test calls showCompany() first and reads the log
 * afterwards. The tests compare the exact form body, the log lines of each outcome and what the
 * service lists of a registered company.
 */
#include "common/clock.h"
#include "common/log.h"
#include "registration/company_registration.h"
#include "service_test.h"

#include <QStringList>
#include <vector>

namespace pontelo::test {
namespace {

class CompanyRegistrationTest : public ServiceTest {
protected:
  // The "Empresa" tab as the window fills it from the company record.
  void showCompany(const QString &email) {
    company = Company{.fantasia = "Pão+Mel 100%",
                      .razao = "Padaria Pão & Mel Ltda",
                      .cnpj = "12.ABC.345/0001-XY",
                      .responsavel = "José da Silva",
                      .email = email};
  }

  void click(const QString &address, const QString &senhaPainel = "807391") {
    CurlFormPoster poster(trusting());
    CompanyRegistration(company, address, poster, log, clock, senhaPainel)
        .cxButton_enviar_empresaClick();
  }

  Company company;
  MemoryLog log;
  // Day 14 cannot be a month, hour 16 needs the 24-hour clock, and minute 5 and second 3 show the
  // zero padding of 16:05:03.
  FixedClock clock{QDateTime(QDate(2025, 12, 14), QTime(16, 5, 3))};
};

// The six fields in order, the CNPJ and the e-mail in lower case, the panel password as set.
TEST_F(CompanyRegistrationTest, PostsTheCompanyAsShownWithThePanelPassword) {
  struct Case {
    QString senhaPainel;
    QByteArray pass;
  };
  const std::vector<Case> cases{{"807391", "807391"}, {"Nova senha&1", "Nova+senha%261"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.senhaPainel.toStdString());
    const QString token = newToken();
    showCompany("Contato@Padaria.example");
    click(testPath(https(), token, "corpo=1"), c.senhaPainel);
    const QByteArray request = recordedRequest(token);
    // The body starts after the first blank line. In it a space becomes "+", so a plus sign has to
    // be %2B, and ã is sent as its two UTF-8 bytes: "Pão+Mel 100%" becomes P%C3%A3o%2BMel+100%25.
    EXPECT_EQ(request.mid(request.indexOf("\n\n") + 2).toStdString(),
              ("CNPJ=12.abc.345%2F0001-xy&razao_social=Padaria+P%C3%A3o+%26+Mel+Ltda"
               "&fantasia=P%C3%A3o%2BMel+100%25&proprietario=Jos%C3%A9+da+Silva"
               "&email=contato%40padaria.example&pass=" +
               c.pass)
                  .toStdString());
    EXPECT_EQ(log.lines().value(1), "A senha padrão é " + c.senhaPainel + ".");
    // Without this the second pass would find the first password again at index 1.
    log = MemoryLog();
  }
}

TEST_F(CompanyRegistrationTest, TellsTheOutcomeInTheLog) {
  const QStringList success{"Empresa cadastrada com sucesso.", "A senha padrão é 807391.",
                            "O admin poderá alterar no painel web.", "14/12/2025 - 16:05:03", ""};
  const QStringList refusal{"Empresa não pode ser cadastrada.", "14/12/2025 - 16:05:03", ""};
  // An error puts two lines, the dated heading and its reason, before the same three lines as a
  // refusal. The heading writes the time without the hyphen that the closing line has.
  const auto error = [&](const QString &message) {
    return QStringList{"Falha ao cadastrar a empresa - 14/12/2025 16:05:03", message} + refusal;
  };
  struct Case {
    const char *what;
    QString address;
    QStringList lines;
  };
  const std::vector<Case> cases{
      {"the service over http", http() + "/app2.php", success},
      {"the service over https", https() + "/app2.php", success},
      {"answer with a line break", testPath(http(), newToken(), "corpo=1%0D%0A"), success},
      {"refused", testPath(http(), newToken(), "corpo=0"), refusal},
      {"empty answer", testPath(http(), newToken(), "corpo="), refusal},
      {"HTTP 500", testPath(http(), newToken(), "status=500&corpo=1"),
       error("O serviço respondeu com o status HTTP 500.")},
      {"no address", "", error("Endereço do serviço não informado.")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    log = MemoryLog();
    // A new address for each case, so none depends on what an earlier case registered.
    showCompany(newToken() + "@padaria.example");
    click(c.address);
    EXPECT_EQ(log.lines().join('\n').toStdString(), c.lines.join('\n').toStdString());
  }
}

TEST_F(CompanyRegistrationTest, AnUnreachableServiceIsAnErrorInFiveLines) {
  showCompany("contato@padaria.example");
  click("http://127.0.0.1:1/app2.php");
  // Fatal, because the checks below index into the list.
  ASSERT_EQ(log.lines().size(), 5) << log.lines().join('\n').toStdString();
  EXPECT_EQ(log.lines()[0], "Falha ao cadastrar a empresa - 14/12/2025 16:05:03");
  EXPECT_TRUE(log.lines()[1].startsWith("Falha na comunicação com o serviço: Failed to connect"))
      << log.lines()[1].toStdString();
  EXPECT_EQ(log.lines().mid(2),
            QStringList({"Empresa não pode ser cadastrada.", "14/12/2025 - 16:05:03", ""}));
}

// What the service keeps of a registration: the company, not the password.
TEST_F(CompanyRegistrationTest, TheServiceListsTheRegisteredCompany) {
  const QString email = newToken() + "@padaria.example";
  showCompany(email);
  // A password unlike anything else on the page, so the last check can search the whole page for
  // it.
  click(http() + "/app2.php", "segredo-do-painel");
  const QByteArray page = storedCompanies();
  EXPECT_TRUE(page.contains("<h2>" + email.toUtf8() + "</h2>\n<p>Cadastro em "));
  // The ampersand comes back escaped for HTML, and the CNPJ in the lower case it was posted in.
  EXPECT_TRUE(page.contains(": Pão+Mel 100% (Padaria Pão &amp; Mel Ltda), CNPJ 12.abc.345/0001-xy, "
                            "responsável José da Silva</p>"));
  EXPECT_FALSE(page.contains("segredo-do-painel"));
}

} // namespace
} // namespace pontelo::test
