#pragma once

#include "common/clock.h"
#include "common/controls.h"
#include "common/log.h"
#include "post/form_post.h"

namespace pontelo {

// Posts the company e-mail (pnEmail) and the document to the address in edt_api, both read when it
// runs. True exactly when the service answered "1". A failure to get an answer is logged here; an
// answer other than "1" is not.
bool insere_dados(const QString &document, const Controls &controls, FormPoster &poster,
                  LogPane &log, const Clock &clock);

} // namespace pontelo
