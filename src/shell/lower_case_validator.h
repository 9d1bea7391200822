#pragma once

#include <QValidator>

namespace pontelo {

// Keeps an edit field in lower case while the user types, like a field whose case is fixed.
class LowerCaseValidator final : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString &input, int &) const override {
    input = input.toLower();
    return Acceptable;
  }
};

} // namespace pontelo
