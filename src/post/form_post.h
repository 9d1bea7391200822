#pragma once

#include <QList>
#include <QString>

namespace pontelo {

struct FormField {
  QString name;
  QString value;
};
using FormFields = QList<FormField>;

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
