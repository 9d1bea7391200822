#pragma once

#include "http_probe.h"
#include "service_instance.h"

#include <QJsonObject>

namespace pontelo::test {

// The built-in panel password every installation of the program sends.
inline const QByteArray kInitialPassword = "807391";
inline const QByteArray kOwnerPassword = "padaria-2025!";

// The installation key of the till in the tests, and of another installation.
inline const QByteArray kTillKey =
    "3f1c9a7be2d4405f8c6a1e0b9d7f2c4a6e8b0d2f4a6c8e0b2d4f6a8c0e2b4d6f";
inline const QByteArray kOtherKey =
    "a0b1c2d3e4f5061728394a5b6c7d8e9fa0b1c2d3e4f5061728394a5b6c7d8e9f";

// What the program posts: a registration and a document, as form fields, with the installation's
// key in the Authorization header (none when the key is empty, as older programs post); the
// answer.
HttpResult registerCompany(const ServiceInstance &service, const QByteArray &email,
                           const QByteArray &fantasia, const QByteArray &password,
                           const QByteArray &key = kTillKey);
HttpResult postDocument(const ServiceInstance &service, const QByteArray &email,
                        const QByteArray &document, const QByteArray &key = kTillKey);
// A document as the program writes it, from the test fixtures.
QByteArray sampleDocument();
// The sample with members replaced or added at the root, compact.
QByteArray sampleDocumentWith(const QJsonObject &members);
// A browser's login form; extraHeaders such as an Origin.
HttpResult logIn(const QString &base, const QByteArray &email, const QByteArray &password,
                 const QList<QByteArray> &extraHeaders = {}, const QString &authority = {});
// The login form posted from another loopback address, as a client elsewhere would; with the
// trusted-device cookie of an earlier login when device is not empty.
HttpResult logInFrom(const QByteArray &sourceAddress, const QString &base, const QByteArray &email,
                     const QByteArray &password, const QByteArray &device = {});
// GET / with that session cookie (none when empty).
HttpResult openPanel(const QString &base, const QByteArray &session);
HttpResult changePassword(const QString &base, const QByteArray &session, const QByteArray &current,
                          const QByteArray &chosen, const QByteArray &confirmation);
// Logs in with the initial password, chooses kOwnerPassword and returns the session cookie's
// value; device, when given, receives the trusted-device cookie's.
QByteArray firstLogin(const ServiceInstance &service, const QByteArray &email,
                      QByteArray *device = nullptr);
// Registers the company, then its first login.
QByteArray ownerSession(const ServiceInstance &service, const QByteArray &email,
                        QByteArray *device = nullptr);
// The test build's listing section of one company; empty when it is not there.
QByteArray storedCompanies(const ServiceInstance &service);
QByteArray storedFor(const ServiceInstance &service, const QByteArray &email);
// Whether the company has a document stored, by the same listing.
bool documentStored(const ServiceInstance &service, const QByteArray &email);

} // namespace pontelo::test
