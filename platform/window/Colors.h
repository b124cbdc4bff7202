#pragma once

#include <QColor>

namespace platform {

// The fixed colours the window's design names.
inline const QColor clBlack{0, 0, 0};
inline const QColor clGreen{0, 128, 0};
inline const QColor clOlive{128, 128, 0};
inline const QColor clRed{255, 0, 0};
inline const QColor clLime{0, 255, 0};
inline const QColor clYellow{255, 255, 0};
inline const QColor clBlue{0, 0, 255};
inline const QColor clWhite{255, 255, 255};

// System colours, read from the application's palette when asked for, so they follow the
// desktop's theme.
QColor clBtnFace();      // button faces (QPalette::Button)
QColor clBtnHighlight(); // lit edge of a 3-D frame (QPalette::Light)
QColor clBtnShadow();    // shaded edge of a 3-D frame (QPalette::Dark)
QColor cl3DDkShadow();   // darkest edge of a 3-D frame (QPalette::Shadow)
QColor clWindowText();   // text (QPalette::WindowText)

} // namespace platform
