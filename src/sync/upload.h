#pragma once

#include "common/clock.h"
#include "common/log.h"
#include "post/form_post.h"
#include "settings/options.h"

namespace pontelo {

// Posts the company e-mail (option "email") and the document to the address in option "api",
// both read when it runs. True exactly when the service answered "1". A failure to get an answer is
// logged here; an answer other than "1" is not. When cause is given it receives, after a failure,
// the line that says what to check or do (sync/failure_cause.h), or an empty text when the
// service gave no reason.
bool insere_dados(const QString &document, const Options &options, FormPoster &poster, LogPane &log,
                  const Clock &clock, QString *cause = nullptr);

} // namespace pontelo
