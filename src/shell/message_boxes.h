#pragma once

#include "common/dialogs.h"

class QWidget;

namespace pontelo {

// Dialogs as modal message boxes over the main window.
class MessageBoxes final : public Dialogs {
public:
  explicit MessageBoxes(QWidget *owner) : owner_(owner) {}
  void showMessage(const QString &text) override;
  bool askYesNo(const QString &title, const QString &question) override;

private:
  QWidget *owner_;
};

} // namespace pontelo
