#pragma once

namespace pontelo::service {

// Open: any e-mail registers, its first key and password win (trust on first use), fit for a
// service only the shop's own machines reach. Approval: only e-mails an operator added.
enum class RegistrationMode { Open, Approval };

} // namespace pontelo::service
