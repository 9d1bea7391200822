#pragma once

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

// The one HTTP client of the program: posts form fields and hands back the service's answer.
class FormPoster {
public:
  virtual ~FormPoster() = default;
  // Posts the fields, in order, to address and returns the answer body with leading and trailing
  // blanks and control characters removed. Any failure (bad address, network, TLS, an HTTP error
  // status, a redirect) raises Error.
  virtual QString post(const QString &address, const FormFields &fields) = 0;
};

} // namespace pontelo
