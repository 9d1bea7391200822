#include "chart_labels.h"

#include <algorithm>

namespace pontelo::service {
namespace {

// The figure's width where each tier starts, in CSS pixels; the first tier is taken to be at
// least kNarrowest wide, a card on a 320 px screen (the page's and the card's margins take 48).
constexpr double kTiers[] = {0, 300, 340, 380, 420, 470, 520, 580, 650, 730, 820, 920, 1040, 1180};
constexpr int kTierCount = kLabelTiers;
static_assert(std::size(kTiers) == kLabelTiers);
constexpr double kNarrowest = 272;
// The least room between two labels of a row.
constexpr double kGap = 6;

// Widths in ems, the widest of DejaVu Sans, Liberation Sans and Roboto for each kind of
// character.
double characterWidth(QChar c) {
  if (QStringLiteral(" .,:;!|'ilj/I").contains(c))
    return 0.34;
  if (QStringLiteral("frt()-").contains(c))
    return 0.45;
  if (QStringLiteral("mwMW").contains(c))
    return 1.0;
  if (c.isUpper() || c == u'%')
    return 0.8;
  return 0.66;
}

struct Placement {
  int stride = 1;       // one label in so many, counted back from the last
  bool twoRows = false; // every other label on the second row
};

// The densest placement whose labels keep `need` apart on a row, with slots `slot` wide.
Placement placement(double slot, double need, int minimumStride, qsizetype count) {
  if (minimumStride <= 1 && slot >= need)
    return {1, false};
  if (minimumStride <= 1 && 2 * slot >= need)
    return {1, true};
  int stride = std::max(minimumStride, 2);
  while (stride < count && stride * slot < need)
    ++stride;
  return {stride, false};
}

QString tierCondition(int tier) {
  const QString from = QStringLiteral("(min-width:%1px)").arg(kTiers[tier]);
  const QString to = tier + 1 < kTierCount
                         ? QStringLiteral("(max-width:%1px)").arg(kTiers[tier + 1] - 0.02)
                         : QString();
  if (tier == 0)
    return to;
  return to.isEmpty() ? from : from + QStringLiteral(" and ") + to;
}

} // namespace

double textWidth(const QString &text, double fontPx) {
  double ems = 0;
  for (const QChar c : text)
    ems += characterWidth(c);
  return ems * fontPx;
}

QStringList labelClasses(const QStringList &labels, double reserved, int minimumStride) {
  double widest = 0;
  for (const QString &label : labels)
    widest = std::max(widest, textWidth(label));
  const qsizetype last = labels.size() - 1;
  QStringList classes(labels.size());
  for (int tier = 0; tier < kTierCount; ++tier) {
    const double width = std::max(kTiers[tier], kNarrowest) - reserved;
    const double slot = std::max(width, 1.0) / double(std::max<qsizetype>(labels.size(), 1));
    const Placement place = placement(slot, widest + kGap, minimumStride, labels.size());
    for (qsizetype i = 0; i <= last; ++i) {
      const qsizetype back = last - i;
      if (back % place.stride != 0)
        classes[i] += QStringLiteral(" o%1").arg(tier);
      else if (place.twoRows && back % 2 == 1)
        classes[i] += QStringLiteral(" d%1").arg(tier);
    }
  }
  for (QString &c : classes)
    c = c.trimmed();
  return classes;
}

QString chartLabelRules() {
  QString rules;
  for (int tier = 0; tier < kTierCount; ++tier)
    rules += QStringLiteral("@container %1{.rotulos .o%2{display:none}"
                            ".rotulos .d%2{transform:translateY(1.2em)}}\n")
                 .arg(tierCondition(tier))
                 .arg(tier);
  return rules;
}

} // namespace pontelo::service
