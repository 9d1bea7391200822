#pragma once

#include "common/stop_request.h"

#include <QString>
#include <chrono>

namespace pontelo {

// The Firebird client waits up to three minutes for a server that takes the connection and then
// says nothing, and nothing can interrupt it. Before the client connects, this opens a connection
// of its own, sends the protocol's first packet and waits for any answer: a server that answers in
// time is left to the client (which reports its own errors, a refused connection included); one
// that stays silent past the limit, or a stop request, raises Error.
void waitForFirebirdAnswer(const QString &host, int port, std::chrono::milliseconds limit,
                           const StopRequest &stop);

} // namespace pontelo
