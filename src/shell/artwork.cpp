/*
 * Paints the program's pictures in code, on transparent pixmaps, so no image files are loaded
 * here. One routine draws the tile with bars for the program icon, the warning icon and the logo.
 * The small glyphs are drawn in fixed units of 16 or 24 and scaled up for the larger pixmap.
 * QPixmap needs the GUI application object, so these functions are called only after it exists.
 */
#include "shell/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace pontelo {
namespace {

const QColor kAccent(0x2a, 0xb3, 0xa0);
const QColor kAccentDark(0x1b, 0x8a, 0x7a);

QPixmap canvas(int width, int height) {
  QPixmap pixmap(width, height);
  // A new pixmap's pixels are undefined until filled.
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// A rounded turquoise tile with three rising bars: a dashboard.
void drawMark(QPainter &p, const QRectF &r) {
  QLinearGradient fill(r.topLeft(), r.bottomRight());
  fill.setColorAt(0, kAccent.lighter(115));
  fill.setColorAt(1, kAccentDark);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(r, r.width() * 0.22, r.height() * 0.22);
  p.setBrush(Qt::white);
  // All measures are shares of the tile. In one 100 wide and high, the bars are 16 wide with gaps
  // of 8, 64 together, so the first starts 18 from the left; the tallest runs from 80 up to 20.
  const double w = r.width() * 0.16, gap = r.width() * 0.08, base = r.bottom() - r.height() * 0.2;
  const double heights[] = {0.28, 0.44, 0.6};
  double x = r.left() + (r.width() - 3 * w - 2 * gap) / 2;
  for (const double h : heights) {
    p.drawRoundedRect(QRectF(x, base - r.height() * h, w, r.height() * h), w * 0.25, w * 0.25);
    x += w + gap;
  }
}

QPixmap mark(int size) {
  QPixmap pixmap = canvas(size, size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Inset by half a pixel on each side: at size 16 the tile spans 0.5 to 15.5.
  drawMark(p, QRectF(0.5, 0.5, size - 1, size - 1));
  return pixmap;
}

QIcon whiteGlyph(const std::function<void(QPainter &)> &draw) {
  QIcon icon;
  for (const int scale : {1, 2}) {
    QPixmap pixmap = canvas(16 * scale, 16 * scale);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling the painter lets draw use the same 16 by 16 coordinates for both pixmaps; the pen's
    // width grows with them.
    p.scale(scale, scale);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw(p);
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

} // namespace

QIcon programIcon() {
  QIcon icon;
  // Each size is painted afresh, which keeps edges sharper than resizing one picture.
  for (const int size : {16, 22, 24, 32, 48, 64, 128})
    icon.addPixmap(mark(size));
  return icon;
}

// The program's mark with an amber warning sign over its lower right quarter.
QIcon warningIcon() {
  QIcon icon;
  for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
    QPixmap pixmap = mark(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal half = size / 2.0;
    // Starts one pixel before the middle and ends at the corner: at size 32 it spans 15 to 32 both
    // ways.
    const QRectF sign(half - 1, half - 1, half + 1, half + 1);
    QPainterPath triangle;
    triangle.moveTo(sign.center().x(), sign.top());
    triangle.lineTo(sign.bottomRight());
    triangle.lineTo(sign.bottomLeft());
    triangle.closeSubpath();
    p.setPen(QPen(QColor(0x5a, 0x3a, 0x00), std::max(1.0, size / 32.0)));
    p.setBrush(QColor(0xf5, 0xa6, 0x23));
    p.drawPath(triangle);
    icon.addPixmap(pixmap);
  }
  return icon;
}

QPixmap logoPicture() {
  QPixmap pixmap = canvas(274, 78);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  drawMark(p, QRectF(8, 9, 60, 60));
  QFont name(QStringLiteral("Segoe UI"));
  // Sized in pixels, not points, so the text keeps its proportion to the fixed canvas whatever the
  // screen's resolution.
  name.setPixelSize(38);
  name.setBold(true);
  p.setFont(name);
  p.setPen(kAccentDark);
  p.drawText(QRectF(80, 2, 190, 50), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Pontelo"));
  QFont tag(QStringLiteral("Segoe UI"));
  tag.setPixelSize(15);
  tag.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  p.setFont(tag);
  p.setPen(QColor(0x6b, 0x8f, 0x89));
  p.drawText(QRectF(82, 52, 190, 22), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("sincronizador"));
  return pixmap;
}

QIcon sendToTrayGlyph() {
  QIcon icon;
  for (const int size : {24, 48}) {
    QPixmap pixmap = canvas(size, size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    p.setPen(QPen(kAccentDark, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(12, 3), QPointF(12, 14)); // an arrow going down into the tray
    p.drawPolyline(QPolygonF({QPointF(7.5, 9.5), QPointF(12, 14), QPointF(16.5, 9.5)}));
    p.drawPolyline(QPolygonF({QPointF(4, 15), QPointF(4, 20), QPointF(20, 20), QPointF(20, 15)}));
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// The order is part of the result, since the list carries no names: 0 the two arrows, 1 the
// switch-off sign, 2 the filled triangle.
QList<QIcon> imageList() {
  const QIcon sync = whiteGlyph([](QPainter &p) {
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. The arcs cover
    // 30 to 180 and 210 to 360 degrees, and the arrowheads sit at 30 and 210.
    p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 150 * 16);
    p.drawArc(QRectF(3, 3, 10, 10), 210 * 16, 150 * 16);
    p.drawPolyline(QPolygonF({QPointF(12.5, 2.5), QPointF(12.5, 5.5), QPointF(9.5, 5.5)}));
    p.drawPolyline(QPolygonF({QPointF(3.5, 13.5), QPointF(3.5, 10.5), QPointF(6.5, 10.5)}));
  });
  const QIcon switchOff = whiteGlyph([](QPainter &p) {
    // From 125 degrees through 290 more ends at 55, leaving a gap of 70 centred on the top, where
    // the upright line passes.
    p.drawArc(QRectF(3, 3.5, 10, 10), 125 * 16, 290 * 16);
    p.drawLine(QPointF(8, 2), QPointF(8, 8));
  });
  const QIcon switchOn = whiteGlyph([](QPainter &p) {
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(5, 3), QPointF(13, 8), QPointF(5, 13)}));
  });
  return {sync, switchOff, switchOn};
}

} // namespace pontelo
