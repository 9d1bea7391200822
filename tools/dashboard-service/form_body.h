#pragma once

#include <QString>
#include <httplib.h>
#include <map>

namespace pontelo::service {

// The fields of an application/x-www-form-urlencoded body, read whole. The library's own form
// parsing refuses bodies above a few kilobytes, and a dashboard document is larger.
using FormBody = std::map<QString, QString>;
FormBody readFormBody(const httplib::ContentReader &reader);

} // namespace pontelo::service
