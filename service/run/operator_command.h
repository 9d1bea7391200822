#pragma once

#include <QStringList>

namespace pontelo::service {

// Commands an operator runs beside the service, on its store:
//   dashboard-service empresa adicionar EMAIL --data PASTA [--store URL --store-password-file ARQ]
// lets the e-mail register in approval mode and prints the one-time code that opens its owner's
// first login.
bool isOperatorCommand(const QStringList &arguments);
// Prints what it did; raises Error with the usage when the command makes no sense.
int runOperatorCommand(const QStringList &arguments);

} // namespace pontelo::service
