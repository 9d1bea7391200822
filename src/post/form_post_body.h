#pragma once

#include "post/form_post.h"

#include <QByteArray>

namespace pontelo {

// The application/x-www-form-urlencoded body of the fields: names and values as UTF-8,
// percent-encoded except for letters, digits and "*-._", a blank as "+", pairs joined by "&".
QByteArray formUrlEncoded(const FormFields &fields);

// The answer without leading and trailing blanks and control characters.
QString trimmedAnswer(const QString &body);

} // namespace pontelo
