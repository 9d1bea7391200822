#pragma once

#include "http_probe.h"
#include "service_instance.h"

namespace pontelo::test {

// The built-in panel password every installation of the program sends.
inline const QByteArray kInitialPassword = "807391";
inline const QByteArray kOwnerPassword = "padaria-2025!";

// What the program posts: a registration and a document, as form fields; the answer.
HttpResult registerCompany(const ServiceInstance &service, const QByteArray &email,
                           const QByteArray &fantasia, const QByteArray &password);
HttpResult postDocument(const ServiceInstance &service, const QByteArray &email,
                        const QByteArray &document);
// A browser's login form; extraHeaders such as an Origin.
HttpResult logIn(const QString &base, const QByteArray &email, const QByteArray &password,
                 const QList<QByteArray> &extraHeaders = {}, const QString &authority = {});
// GET / with that session cookie (none when empty).
HttpResult openPanel(const QString &base, const QByteArray &session);
HttpResult changePassword(const QString &base, const QByteArray &session, const QByteArray &current,
                          const QByteArray &chosen, const QByteArray &confirmation);
// Registers the company, logs in with the initial password, chooses kOwnerPassword and returns
// the session cookie's value.
QByteArray ownerSession(const ServiceInstance &service, const QByteArray &email);

} // namespace pontelo::test
