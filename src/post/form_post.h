#pragma once

#include "common/error.h"

#include <QList>
#include <QString>
#include <chrono>

namespace pontelo {

struct FormField {
  QString name;
  QString value;
};
using FormFields = QList<FormField>;

struct FormPostOptions {
  // A PEM file of certificate authorities trusted instead of the system's store. The program
  // leaves it empty; only a test that stands up its own authority sets it.
  QString trustedAuthorities;
  // A hung or unreachable service must not hold the window forever.
  std::chrono::milliseconds connectTimeout{std::chrono::seconds(15)};
  std::chrono::milliseconds totalTimeout{std::chrono::seconds(60)};
  // The answer needs one character; a service that sends more than this is cut off.
  qsizetype answerLimit = 4096;
};

// The header in which the dashboard service says why it refused a post; its codes and what they
// tell the person at the till are in sync/failure_cause.h.
inline constexpr char kReasonHeader[] = "X-Pontelo-Motivo";

// What the service answered.
struct FormAnswer {
  QString body;   // without leading and trailing blanks and control characters
  QString reason; // the reason header's value; empty when the service sent none
  // The origin whose posts this installation's key was last accepted by, when a key went with
  // this post and it was not accepted; empty otherwise or when none ever was.
  QString keyAcceptedBy;
};

// An HTTP error status, with the reason the service gave beside it.
class RefusedStatus final : public Error {
public:
  RefusedStatus(const QString &message, QString reason)
      : Error(message), reason_(std::move(reason)) {}
  const QString &reason() const { return reason_; }

private:
  QString reason_;
};

// The one HTTP client of the program: posts form fields and hands back the service's answer.
class FormPoster {
public:
  virtual ~FormPoster() = default;
  // Posts the fields, in order, to address and returns the answer. Any failure (bad address,
  // network, TLS, a redirect) raises Error; an HTTP error status raises RefusedStatus.
  virtual FormAnswer send(const QString &address, const FormFields &fields) = 0;
  // The answer's body alone.
  QString post(const QString &address, const FormFields &fields) {
    return send(address, fields).body;
  }
};

} // namespace pontelo
