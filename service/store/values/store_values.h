#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace pontelo::service {

// What the store holds and gives, as plain values: the pages draw these without ever reaching the
// store itself.

struct Registration {
  QString cnpj;
  QString razaoSocial;
  QString fantasia;
  QString proprietario;
  QString email;
  QString passwordHash; // never the password itself
  QDateTime receivedAt;
};

struct Account {
  QString email;
  QString passwordHash;
  // Still the password every installation of the program sends, or the operator's claim code: it
  // must be changed at login.
  bool initialPassword = true;
  // The program registered it; false while only an operator added the e-mail.
  bool registered = false;
  // SHA-256 of the installation key bound to the company; empty while none is bound.
  QString keyDigest;
  // Until then the owner lets a new installation bind its key; invalid when no window is open.
  QDateTime newInstallationUntil;
};

// What a registration writes, and the account it was decided on: the store writes only while the
// account is still as read, so two registrations at once cannot both win.
struct RegistrationWrite {
  std::optional<Account> basis; // nullopt: the account did not exist
  QString passwordHash;         // empty: keep the current one
  QString keyDigest;            // empty: keep the bound key (or none)
};

// Which stored document a company's newest is: a post made through any process gives a new one.
struct DocumentIdentity {
  qint64 id = 0;
  QString receivedAt; // as stored
  qint64 bytes = 0;
  qint64 version = 0; // a later post of the day may rewrite the day's row
  bool operator==(const DocumentIdentity &) const = default;
};

struct StoredDocument {
  QByteArray body;
  QDateTime receivedAt;
  DocumentIdentity identity;
};

// What each post leaves beside the document: today's sales and profit, for the page's comparisons.
struct Headline {
  std::optional<double> daySales;
  std::optional<double> dayProfit;
};

// The sales of one day, from the last post received that day.
struct DaySales {
  QDate day;
  double amount = 0;
};

// How long ago a company's newest document arrived, under the company's opaque label.
struct DocumentAge {
  QString label;
  QDateTime receivedAt;
};

struct Company {
  QString email;
  QByteArray lastDocument; // empty until the first accepted document
  QDateTime documentReceivedAt;
  bool registered = false;
  Registration registration;
};

// A logged-in browser, found by its cookie's token.
struct Session {
  QString email;
  // Logged in with the initial password: nothing but the new-password form until it is changed.
  bool mustChangePassword = false;
  QDateTime expires;
};

// What a company page needs to know before it is drawn or sent as kept, read at once: the
// session, the company's account and registration, and which document is its newest.
struct PageState {
  Session session;
  std::optional<Account> account;
  std::optional<Registration> registration;
  std::optional<DocumentIdentity> document;
  QTimeZone zone; // the shop's, whose day and times the page shows
};

// How many companies open registration may create in an hour: from one client address, and in
// all.
struct RegistrationLimits {
  int perAddress = 10;
  int inAll = 100;
};

// A login's wait as the store keeps it, by client address or by the e-mail typed; times in
// milliseconds since the epoch.
struct LoginWait {
  bool stored = false;
  int failures = 0;
  qint64 nextTry = 0;
  qint64 checkingUntil = 0; // the e-mail's: a check runs until then
};

struct LoginWaits {
  LoginWait address;
  LoginWait email;
};

// A post fill() writes: its headline, and the document when it is its day's last.
struct FilledPost {
  QDateTime receivedAt;
  QDate day; // the shop's day it is filed under
  Headline headline;
  std::optional<QByteArray> document; // kept only for the day's last post
};

// What fill() writes: the companies, registered with the password their owners chose, then the
// same posts for every company the store holds, oldest first.
struct StoreFill {
  QList<Registration> companies;
  QList<FilledPost> posts;
};

enum class DocumentOutcome { Stored, NotRegistered, WrongKey };

} // namespace pontelo::service
