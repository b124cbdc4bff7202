#pragma once

#include "platform/controls/Gradient.h"
#include "platform/window/MouseSurface.h"

#include <QWidget>

namespace platform {

// How the panel's background is filled: its Color, or its Gradient.
enum class PanelFill { tmPlain, tmGradient };

// bmCustom draws no border; bmStandard draws the standard lowered frame: a one-pixel line in
// clBtnShadow along the top and left edges and one in clBtnHighlight along the bottom and right.
enum class BevelMode { bmCustom, bmStandard };

// A container whose background is plain or a banded colour gradient, with an optional lowered
// frame and a caption. The frame is drawn over the background, which fills the whole panel.
// A panel that takes the focus shows a dotted focus frame inside its border while it holds a
// focus that the Tab key brought; the focus it gets as its window opens shows nothing.
class GradientPanel : public MouseSurface {
    Q_OBJECT
public:
    explicit GradientPanel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);

    // Where the caption sits inside the frame; top-left unless set.
    Qt::Alignment Alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);

    PanelFill FillMode() const { return fillMode_; }
    void setFillMode(PanelFill mode);

    const GradientFill& Gradient() const { return gradient_; }
    void setGradient(const GradientFill& gradient);

    // The plain background; clBtnFace unless set.
    QColor Color() const { return color_; }
    void setColor(const QColor& color);

    BevelMode Bevel() const { return bevel_; }
    void setBevel(BevelMode bevel);

    // The caption's colour; the font is the widget's own.
    QColor FontColor() const { return fontColor_; }
    void setFontColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int bevelWidth() const { return bevel_ == BevelMode::bmStandard ? 1 : 0; }

    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignTop | Qt::AlignLeft;
    PanelFill fillMode_ = PanelFill::tmPlain;
    GradientFill gradient_;
    QColor color_;
    BevelMode bevel_ = BevelMode::bmCustom;
    QColor fontColor_;
    bool keyboardFocus_ = false; // the focus came by Tab or Backtab
};

} // namespace platform
