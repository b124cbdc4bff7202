#pragma once

#include "platform/window/MouseSurface.h"

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

class QPainter;

namespace components {
Q_NAMESPACE

enum TLEDColor { lcRed, lcGreen, lcYellow };
Q_ENUM_NS(TLEDColor)

// The side of the lamp on which a labelled lamp puts its caption.
enum TCaptionAlignment { caLeft, caRight, caTop, caBottom };
Q_ENUM_NS(TCaptionAlignment)

// Every lamp picture is one cell of this size; lamps are drawn without scaling.
constexpr int LEDCellWidth = 12;
constexpr int LEDCellHeight = 13;

// The cell of the shared picture that shows a lamp in this state: column 0 unlit, 1 lit;
// one row per colour, the last row the disabled ring.
QRect ledCell(bool enabled, bool lit, TLEDColor color);

// Where a labelled lamp of this size draws its lamp and its caption; lamp and caption are
// 3 pixels apart. Rectangles may reach outside the control when it is small.
struct LEDLayout {
    QRect lamp;
    QRect caption;
};
LEDLayout ledLayout(TCaptionAlignment alignment, int width, int height);

class TLED;

// The lamp pictures, held once for every lamp of the program.
class TLEDBitmap {
public:
    // Loads the picture; a program built without it gets a platform::Exception.
    TLEDBitmap();

    // The cell with every pixel of the key colour in the given background colour.
    QImage cellOn(const QRect& cell, const QColor& background) const;

    QImage Pics;
    std::vector<TLED*> Instances;
    QRgb KeyColor = 0;
};

// The one picture holder while at least one lamp exists, else null.
extern TLEDBitmap* LEDBitmap;

// A small indicator lamp painted on its parent's background.
class TLED : public platform::MouseSurface {
    Q_OBJECT
    Q_PROPERTY(bool Lit READ Lit WRITE setLit)
    Q_PROPERTY(components::TLEDColor Color READ Color WRITE setColor)
    Q_PROPERTY(int Left READ x WRITE setLeft)
    Q_PROPERTY(int Top READ y WRITE setTop)
    Q_PROPERTY(int Height READ height WRITE setHeight)
    Q_PROPERTY(int Width READ width WRITE setWidth)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE setParentShowHint)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE setShowHint)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)

public:
    explicit TLED(QWidget* parent = nullptr);
    ~TLED() override;

    bool Lit() const { return lit_; }
    void setLit(bool lit);
    TLEDColor Color() const { return color_; }
    void setColor(TLEDColor color);

    void setLeft(int left) { move(left, y()); }
    void setTop(int top) { move(x(), top); }
    void setHeight(int height) { resize(width(), height); }
    void setWidth(int width) { resize(width, height()); }
    // The control's own visibility, whether or not its parent is shown.
    bool Visible() const;
    bool ParentShowHint() const { return parentShowHint_; }
    void setParentShowHint(bool follow) { parentShowHint_ = follow; }
    // Follows the parent's ShowHint property while ParentShowHint holds; setting it stops that.
    bool ShowHint() const;
    void setShowHint(bool show);
    int Tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // A click from the keyboard or an assistive tool: OnClick, as a mouse click on the enabled
    // lamp fires it.
    void click();

    // Fired after Lit or Color takes a new value and when the enabled state changes.
    platform::NotifyEvent OnChangeState;
    platform::NotifyEvent OnClick;
    platform::NotifyEvent OnDblClick;

protected:
    virtual void Paint(QPainter& painter);
    virtual void DrawLED(QPainter& painter);
    // Where the lamp cell is drawn: the whole control for a bare lamp.
    virtual QRect lampRect() const { return rect(); }
    // Run after every change of position or size.
    virtual void boundsChanged();
    // The flat colour the lamp's key pixels take: the parent's background.
    QColor parentColor() const;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Space or Enter clicks a lamp that has the focus.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void stateChanged();

    bool lit_ = false;
    TLEDColor color_ = lcRed;
    bool parentShowHint_ = true;
    bool showHint_ = false;
    int tag_ = 0;
    bool clicked_ = false; // a left press that a release inside turns into OnClick
};

// A lamp with a caption beside it. Given a focus policy it is a tab stop that shows a dotted
// frame around its caption while it has the focus.
class TLEDLabel : public TLED {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE setParentFont)
    Q_PROPERTY(QMenu* PopupMenu READ PopupMenu WRITE setPopupMenu)
    Q_PROPERTY(components::TCaptionAlignment Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)

public:
    explicit TLEDLabel(QWidget* parent = nullptr);

    const QString& Caption() const { return caption_; }
    void setCaption(const QString& caption);
    QColor FontColor() const;
    void setFontColor(const QColor& color);
    bool ParentFont() const { return !testAttribute(Qt::WA_SetFont); }
    void setParentFont(bool follow);
    QMenu* PopupMenu() const { return popupMenu_; }
    void setPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    TCaptionAlignment Alignment() const { return alignment_; }
    void setAlignment(TCaptionAlignment alignment);
    // Not painting the background: the opaque-paint flag cleared.
    bool Transparent() const { return !testAttribute(Qt::WA_OpaquePaintEvent); }
    void setTransparent(bool transparent);

    QRect LEDRect() const { return ledLayout(alignment_, width(), height()).lamp; }
    QRect CaptionRect() const { return ledLayout(alignment_, width(), height()).caption; }

protected:
    void Paint(QPainter& painter) override;
    virtual void DrawCaption(QPainter& painter);
    // Where the focus frame goes: just around the caption's text.
    QRect focusRect() const;
    QRect lampRect() const override { return LEDRect(); }
    // A labelled lamp takes any size; its layout is worked out from it.
    void boundsChanged() override {}
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString caption_;
    TCaptionAlignment alignment_ = caRight;
    QPointer<QMenu> popupMenu_;
};

} // namespace components
