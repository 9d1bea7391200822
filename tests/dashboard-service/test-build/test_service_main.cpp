// The dashboard service with paths that misbehave on purpose, for the tests only: this program
// is never shipped.
#include "service_run.h"
#include "test_routes.h"

int main(int argc, char **argv) {
  return pontelo::service::serviceMain(argc, argv, &pontelo::service::testRoutes);
}
