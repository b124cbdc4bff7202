#pragma once

#include "platform/controls/Gradient.h"
#include "platform/window/MouseSurface.h"

#include <QPainterPath>
#include <QWidget>

namespace platform {

// A transparent label whose letters are filled with a banded gradient and whose text may be
// turned. Nothing but the letters is painted: no background and no border.
//
// (PosX, PosY) is where the top-left corner of the unturned line of text goes; the line is
// then turned by Angle degrees counter-clockwise about that point. With Angle 90 the text
// reads upwards from y PosY, and its line, ascent side first, spans x PosX to PosX plus the
// font's line height.
class FillLabel : public MouseSurface {
    Q_OBJECT
public:
    explicit FillLabel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);

    int Angle() const { return angle_; }
    void setAngle(int degrees);
    int PosX() const { return posX_; }
    void setPosX(int x);
    int PosY() const { return posY_; }
    void setPosY(int y);

    // The letters' fill; its bands span the whole label, not just the text.
    const GradientFill& Fill() const { return fill_; }
    void setFill(const GradientFill& fill);

    // The outline of the letters in the label's coordinates, as they are filled.
    QPainterPath textPath() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    int angle_ = 0;
    int posX_ = 0;
    int posY_ = 0;
    GradientFill fill_;
};

} // namespace platform
