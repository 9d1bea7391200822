#include "settings/option_table.h"

#include <array>

namespace pontelo {
namespace {

using enum OptionKind;

// The loader reads "VendasApp" and the saver writes "VendasAPP"; "inciarwindows" is spelt so.
const std::array kOptions{
    OptionSpec{"tempo", "tempo", Text, "", Control::editMinutos, &PrincipalValues::tempo,
               Lock::Enable},
    OptionSpec{"email", "email", Text, "", Control::pnEmail, &PrincipalValues::email, Lock::None},
    OptionSpec{"api", "api", Text, "", Control::edt_api, &PrincipalValues::api, Lock::Show},
    OptionSpec{"api2", "api2", Text, "", Control::edt_api2, &PrincipalValues::api2, Lock::Show},
    OptionSpec{"inciarwindows", "inciarwindows", Switch, "0", Control::chkIniciarWindows, nullptr,
               Lock::Enable},
    OptionSpec{"SincVendas", "SincVendas", Switch, "0", Control::chkSincVendas, nullptr,
               Lock::Enable},
    OptionSpec{"SincNFe", "SincNFe", Switch, "0", Control::chkSincNFe, nullptr, Lock::Enable},
    OptionSpec{"notificacao", "notificacao", Switch, "0", Control::chk_notificacao, nullptr,
               Lock::Enable},
    OptionSpec{"VendasApp", "VendasAPP", Switch, "0", Control::chkVendasApp, nullptr, Lock::Enable},
    OptionSpec{"PagareReceber", "PagareReceber", Switch, "0", Control::chkPagareReceber, nullptr,
               Lock::Enable},
    OptionSpec{"Estoque_UND", "Estoque_UND", Switch, "0", Control::chkEstoqueUn, nullptr,
               Lock::Enable},
    OptionSpec{"Estoque_GERAL", "Estoque_GERAL", Switch, "0", Control::chkEstoqueGeral, nullptr,
               Lock::Enable},
};

} // namespace

std::span<const OptionSpec> optionTable() {
  return kOptions;
}

} // namespace pontelo
