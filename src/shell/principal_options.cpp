// The options as the window's design starts them, and their widgets connected once built.
#include "shell/Principal.h"

#include <QLabel>
#include <QPushButton>

namespace pontelo {

void TForm1::designOptions() {
  Options &options = agent_->options();
  options.set(option::tempo, QStringLiteral("10"));
  options.set(option::api, defaults().dashboardAddress);
  options.set(option::api2, defaults().registrationAddress);
  options.onChange([this](std::size_t index) { optionWidgets_.show(agent_->options(), index); });
}

void TForm1::connectOptions() {
  guarded_ = {{cxButton_enviar_empresa, Lock::Enable}, {Label4, Lock::Show}, {lb_api, Lock::Show}};
  guarded_ += optionWidgets_.connect(agent_->options(), this);
}

} // namespace pontelo
