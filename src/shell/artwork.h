#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

namespace pontelo {

// The program's pictures, drawn rather than shipped as files.
QIcon programIcon();      // window and tray
QIcon warningIcon();      // tray, while synchronisation keeps failing
QPixmap logoPicture();    // Image1, drawn at twice its place's size for sharp scaling
QIcon sendToTrayGlyph();  // btFechar
QList<QIcon> imageList(); // cxImageList1: 0 sync, 1 switch off, 2 switch on (16 x 16)

} // namespace pontelo
