#pragma once

class QApplication;

namespace pontelo {

// The program's look: a calm turquoise accent on light surfaces, with a dark variant for the
// switch-off button.
void applyVisualStyle(QApplication &app);

} // namespace pontelo
