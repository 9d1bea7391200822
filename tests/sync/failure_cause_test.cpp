#include "sync/failure_cause.h"

#include <gtest/gtest.h>

namespace pontelo {
namespace {

const PostedTo kPost{.address = QStringLiteral("http://localhost:8080/app.php"),
                     .setting = QStringLiteral("api"),
                     .email = QStringLiteral("loja@teste.example"),
                     .keyAcceptedBy = {}};

// Each reason the service gives, and the line the person at the till reads for it.
TEST(FailureCause, EachReasonSaysWhatToCheckOrDo) {
  const struct {
    const char *code;
    QString line;
  } cases[] = {
      {"email-desconhecido",
       "O serviço em http://localhost:8080 não conhece o e-mail loja@teste.example: confira "
       "\"Email vinculado a empresa\" ou use \"Enviar dados da Empresa\"."},
      {"chave-ausente",
       "O serviço em http://localhost:8080 exige a chave desta instalação, e ela só é enviada a "
       "endereços HTTPS ou locais: use https:// em api= do app.ini "
       "(http://localhost:8080/app.php)."},
      {"chave-recusada",
       "O serviço em http://localhost:8080 recusou a chave desta instalação, feita para "
       "http://localhost:8080: a empresa está ligada a outra instalação ou a outro endereço. Se o "
       "programa foi reinstalado, peça ao dono que clique em \"Permitir nova instalação\" na "
       "página da empresa e, em seguida, use \"Enviar dados da Empresa\"."},
      {"documento-recusado",
       "O serviço em http://localhost:8080 recusou os dados enviados, que não estão na forma que "
       "ele aceita: confira se api= do app.ini (http://localhost:8080/app.php) é o endereço do "
       "painel."},
      {"nao-aprovado",
       "O serviço em http://localhost:8080 não aprovou o e-mail loja@teste.example: peça ao "
       "operador do serviço que o aprove e use \"Enviar dados da Empresa\" de novo."},
      {"codigo-errado",
       "O serviço em http://localhost:8080 recusou o código de acesso: escreva em senhaPainel= do "
       "app.ini o código que o operador deu para loja@teste.example e use \"Enviar dados da "
       "Empresa\" de novo."},
      {"limite",
       "O serviço em http://localhost:8080 está no limite de pedidos agora: o programa tenta de "
       "novo no próximo envio; se continuar, fale com o operador do serviço."},
      {"banco-indisponivel",
       "O serviço em http://localhost:8080 não conseguiu gravar os dados (o banco do serviço está "
       "indisponível): o programa tenta de novo no próximo envio; se continuar, fale com o "
       "operador do serviço."},
      {"outro-motivo",
       "O serviço em http://localhost:8080 recusou o envio (motivo \"outro-motivo\"): fale com o "
       "operador do serviço, ou atualize o programa se ele for mais antigo que o serviço."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(refusalCause(QString::fromLatin1(c.code), kPost), c.line);
    if (const auto reason = serviceReason(QString::fromLatin1(c.code))) {
      EXPECT_EQ(reasonCode(*reason), QString::fromLatin1(c.code));
    }
  }
}

// The same service reached by another name gets another key: the line names the origin the key
// was accepted by and the one this post goes to, never the key.
TEST(FailureCause, ARefusedKeyNamesBothOrigins) {
  PostedTo post = kPost;
  post.keyAcceptedBy = QStringLiteral("http://127.0.0.1:8080");
  EXPECT_EQ(refusalCause(QStringLiteral("chave-recusada"), post),
            "O serviço recusou a chave desta instalação: a chave que ele conhece foi feita para "
            "http://127.0.0.1:8080, e este envio vai para http://localhost:8080 (api= do "
            "app.ini). Use http://127.0.0.1:8080 em api=, ou peça ao dono que clique em "
            "\"Permitir nova instalação\" na página da empresa e, em seguida, use \"Enviar dados "
            "da Empresa\".");
}

// A code the program does not know comes from whoever answered: it reaches no terminal raw.
TEST(FailureCause, AnUnknownCodeIsShownWithoutControlCharacters) {
  EXPECT_EQ(
      refusalCause(QStringLiteral("x\x1b[2J\r\nfim"), kPost),
      "O serviço em http://localhost:8080 recusou o envio (motivo \"x??2J??fim\"): fale com o "
      "operador do serviço, ou atualize o programa se ele for mais antigo que o serviço.");
}

TEST(FailureCause, LibraryFailuresNameTheFileAndKeyToCheck) {
  EXPECT_EQ(unreachableCause(kPost, "Falha na comunicação com o serviço: Couldn't connect"),
            "Não foi possível enviar ao serviço: confira api= do app.ini "
            "(http://localhost:8080/app.php). Detalhe: Falha na comunicação com o serviço: "
            "Couldn't connect");
  EXPECT_EQ(localDatabaseCause("/opt/loja/Banco.ini", "/dados/LOJA.FDB", "I/O error"),
            "Não foi possível usar o banco local: confira Path= do /opt/loja/Banco.ini "
            "(/dados/LOJA.FDB). Detalhe: I/O error");
  EXPECT_EQ(localDatabaseCause("/opt/loja/Banco.ini", "", "sem Path"),
            "Não foi possível usar o banco local: confira Path= do /opt/loja/Banco.ini (vazio). "
            "Detalhe: sem Path");
}

} // namespace
} // namespace pontelo
