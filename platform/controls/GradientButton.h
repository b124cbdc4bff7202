#pragma once

#include "platform/window/MouseSurface.h"

#include <QWidget>

namespace platform {

// Where the (absent) glyph would sit; the caption takes the other side. blGlyphRight puts the
// caption at the left end, blGlyphLeft at the right end, each Spacing pixels inside the frame;
// blGlyphTop and blGlyphBottom centre it. The caption is always centred vertically.
enum class ButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// A button painted as a left-to-right gradient from LightColor to ShadowColor, one colour per
// pixel column inside its frame, with a one-pixel 3-D frame (raised: clBtnHighlight on the
// top and left, cl3DDkShadow on the bottom and right; swapped while pressed) and its caption
// drawn over it in FontColor. A disabled button looks the same (the title strip is one) and
// raises no events of its own; Qt hands its mouse input to the parent. The button is a tab
// stop: while it has the focus a dotted frame shows inside its face, and Space or Enter
// clicks it.
class GradientButton : public MouseSurface {
    Q_OBJECT
public:
    explicit GradientButton(QWidget* parent = nullptr);

    NotifyEvent OnMouseEnter;
    NotifyEvent OnMouseLeave;
    NotifyEvent OnClick; // a left press and release on the button

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);

    QColor LightColor() const { return lightColor_; }
    void setLightColor(const QColor& color);
    QColor ShadowColor() const { return shadowColor_; }
    void setShadowColor(const QColor& color);

    ButtonLayout Layout() const { return layout_; }
    void setLayout(ButtonLayout layout);
    int Spacing() const { return spacing_; }
    void setSpacing(int pixels);

    // The caption's colour; the font is the widget's own.
    QColor FontColor() const { return fontColor_; }
    void setFontColor(const QColor& color);

    bool isDown() const { return down_; }

    // A click from the keyboard or an assistive tool: OnClick, as a mouse click on the enabled
    // button fires it.
    void click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setDown(bool down);
    void notify(const NotifyEvent& handler);

    QString caption_;
    QColor lightColor_;
    QColor shadowColor_;
    ButtonLayout layout_ = ButtonLayout::blGlyphTop;
    int spacing_ = 4;
    QColor fontColor_;
    bool pressed_ = false; // the left button went down on us and is still held
    bool down_ = false;    // pressed and the cursor is over the button
};

} // namespace platform
