#pragma once

#include "post/curl/form_post_curl.h"
#include "support/form_text.h"
#include "support/service_environment.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace pontelo::test {

// Tests against the local dashboard service that scripts/test.sh starts on 127.0.0.1. Its
// addresses and private certificate authority come from PONTELO_TEST_SERVICE_HTTP,
// PONTELO_TEST_SERVICE_HTTPS and PONTELO_TEST_CA; without them the test is skipped, or fails
// under PONTELO_REQUIRE_SERVICES=1.
class ServiceTest : public testing::Test {
protected:
  void SetUp() override;

  const QString &http() const { return http_; }
  const QString &https() const { return https_; }
  // A poster that trusts the service's private authority, as only a test may.
  FormPostOptions trusting() const;

  // A token of its own for each case, so that parallel tests never read each other's requests.
  QString newToken() const;
  // The service's misbehaving path for the token; query as in "corpo=1" or "status=500".
  QString testPath(const QString &base, const QString &token, const QString &query) const;
  // The request the service recorded under the token, exactly as it arrived.
  QByteArray recordedRequest(const QString &token) const;
  // Whether the service recorded a request under the token.
  bool received(const QString &token) const;
  // The service's test-only listing of every company with its registration and last document.
  QByteArray storedCompanies() const;
  // Registers the e-mail with the service so that documents for it are stored; true on "1".
  bool registered(const QString &email) const;
  // GET over plain HTTP; fails the test when the service does not answer 200.
  QByteArray fetch(const QString &url) const;
  // "127.0.0.1:port" of a base address, as the Host header carries it.
  static QString hostOf(const QString &base);

private:
  QString http_;
  QString https_;
  QString authority_;
};

} // namespace pontelo::test
