// The dashboard service: receives the documents and registrations the program posts, keeps them
// in an SQLite file and shows each company its own page behind a login. Listens on 127.0.0.1
// unless told other addresses. "empresa adicionar" approves an e-mail and exits.
#include "service_run.h"

int main(int argc, char **argv) {
  return pontelo::service::serviceMain(argc, argv);
}
