#pragma once

#include "http_exchange.h"

#include <string>

struct sockaddr;

namespace pontelo::service {

// An IP address as text ("192.168.0.10", "::1"); empty when it is not one.
std::string numericAddress(const sockaddr *address);

// Sets the request's client address and scheme. The peer speaks for itself, unless it is the
// trusted proxy: then the last X-Forwarded-For entry (the one that proxy added) and its
// X-Forwarded-Proto count. Anyone else's forwarded headers are ignored.
void identifyClient(HttpRequest &request, const std::string &peer, const std::string &trustedProxy);

} // namespace pontelo::service
