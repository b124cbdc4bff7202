/*
 * Draws indicator lamps, bare or captioned, from one shared picture and turns mouse and keyboard
 * input into callbacks. The first lamp creates the picture holder and the last one deletes it, so
 * painting can rely on it while a lamp exists. A new lit state or colour is stored first, then the
 * lamp cell is repainted, then OnChangeState fires. The captioned lamp reuses this path by
 * overriding where the lamp sits, what a full paint draws and how size changes are met.
 */
#include "components/LED.h"

#include "components/AccessibleLED.h"
#include "platform/controls/FocusFrame.h"
#include "platform/system/Exception.h"
#include "platform/window/ErrorBox.h"
#include "resources/Resources.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace components {

TLEDBitmap* LEDBitmap = nullptr;

namespace {

// The row after the three colours, whose enum values 0 to 2 serve directly as row numbers.
constexpr int disabledRow = 3;
// Lamp and caption are this far apart: the gap plus the cell.
constexpr int captionOffsetX = LEDCellWidth + 3;
constexpr int captionOffsetY = LEDCellHeight + 3;

int captionFlags(TCaptionAlignment alignment)
{
    const int placement = [alignment] {
        switch (alignment) {
        case caTop:
            return Qt::AlignHCenter | Qt::AlignBottom;
        case caBottom:
            return Qt::AlignHCenter | Qt::AlignTop;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
        }
    }();
    return placement | Qt::TextSingleLine | Qt::TextShowMnemonic;
}

} // namespace

// A lit green lamp is column 1, row 1, so its cell starts at (12, 13). A disabled lamp ignores
// both lit state and colour and takes the cell at (0, 39).
QRect ledCell(bool enabled, bool lit, TLEDColor color)
{
    const int column = enabled && lit ? 1 : 0;
    const int row = enabled ? static_cast<int>(color) : disabledRow;
    return {column * LEDCellWidth, row * LEDCellHeight, LEDCellWidth, LEDCellHeight};
}

// Corner points in QRect are inclusive, hence the -1 terms. At 97 by 17 with caLeft, the lamp
// starts at x 85 and y 2, and the caption ends at x 81, which leaves columns 82 to 84 as the gap.
LEDLayout ledLayout(TCaptionAlignment alignment, int w, int h)
{
    // C++ division truncates toward zero, as the layout requires for small controls.
    const int middleY = (h - LEDCellHeight) / 2;
    const int middleX = (w - LEDCellWidth) / 2;
    switch (alignment) {
    case caLeft:
        return {QRect(w - LEDCellWidth, middleY, LEDCellWidth, LEDCellHeight),
                QRect(QPoint(0, 0), QPoint(w - captionOffsetX - 1, h - 1))};
    case caTop:
        return {QRect(middleX, h - LEDCellHeight, LEDCellWidth, LEDCellHeight),
                QRect(QPoint(0, 0), QPoint(w - 1, h - captionOffsetY - 1))};
    case caBottom:
        return {QRect(middleX, 0, LEDCellWidth, LEDCellHeight),
                QRect(QPoint(0, captionOffsetY), QPoint(w - 1, h - 1))};
    case caRight:
        break;
    }
    return {QRect(0, middleY, LEDCellWidth, LEDCellHeight),
            QRect(QPoint(captionOffsetX, 0), QPoint(w - 1, h - 1))};
}

TLEDBitmap::TLEDBitmap()
{
    resources::initResources();
    const QImage picture(QStringLiteral(":/LED_PICS.xpm"));
    if (picture.isNull())
        throw platform::Exception(QStringLiteral("The lamp pictures are missing from the program"));
    // This format stores each pixel as a QRgb with full alpha, which cellOn needs to walk the
    // lines as QRgb and to match KeyColor exactly.
    Pics = picture.convertToFormat(QImage::Format_RGB32);
    // The bottom left pixel of the picture defines the key colour, so it must stay a background
    // pixel if the picture is edited.
    KeyColor = Pics.pixel(0, Pics.height() - 1);
}

QImage TLEDBitmap::cellOn(const QRect& cell, const QColor& background) const
{
    // A copy of the cell is recoloured, so the shared picture keeps its key pixels for lamps on
    // other backgrounds.
    QImage image = Pics.copy(cell);
    const QRgb fill = background.rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::replace(line, line + image.width(), KeyColor, fill);
    }
    return image;
}

TLED::TLED(QWidget* parent) : MouseSurface(parent)
{
    installAccessibleLamps();
    // If loading throws, the pointer stays null and the next lamp tries again.
    if (!LEDBitmap)
        LEDBitmap = new TLEDBitmap;
    LEDBitmap->Instances.push_back(this);
    // The lamp paints every pixel of itself; hover moves reach OnMouseMove as well.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

TLED::~TLED()
{
    auto& lamps = LEDBitmap->Instances;
    lamps.erase(std::remove(lamps.begin(), lamps.end(), this), lamps.end());
    // The list of instances serves as the reference count of the shared picture.
    if (lamps.empty()) {
        delete LEDBitmap;
        LEDBitmap = nullptr;
    }
}

void TLED::setLit(bool lit)
{
    if (lit == lit_)
        return;
    lit_ = lit;
    stateChanged();
    // The event names which state bit changed, not its new value; the tool then asks for the
    // state.
    QAccessible::State checked;
    checked.checked = true;
    QAccessibleStateChangeEvent changed(this, checked);
    QAccessible::updateAccessibility(&changed);
}

void TLED::setColor(TLEDColor color)
{
    // The value becomes a row number in ledCell, where 3 would show the disabled row.
    if (color < lcRed || color > lcYellow)
        throw platform::Exception(QStringLiteral("%1 is not a lamp colour").arg(int(color)));
    if (color == color_)
        return;
    color_ = color;
    stateChanged();
}

void TLED::stateChanged()
{
    // Only the lamp cell changes; it is drawn now, not at the next turn of the event loop.
    repaint(lampRect());
    if (OnChangeState)
        OnChangeState(this);
}

bool TLED::Visible() const
{
    return parentWidget() ? isVisibleTo(parentWidget()) : isVisible();
}

bool TLED::ShowHint() const
{
    if (!parentShowHint_)
        return showHint_;
    // The parent's property is looked up by name, so any widget can be the parent; one without it
    // counts as showing hints.
    const QVariant parentShows = parentWidget() ? parentWidget()->property("ShowHint") : QVariant();
    return !parentShows.isValid() || parentShows.toBool();
}

void TLED::setShowHint(bool show)
{
    showHint_ = show;
    parentShowHint_ = false;
}

QColor TLED::parentColor() const
{
    const QWidget* owner = parentWidget() ? parentWidget() : this;
    return owner->palette().color(owner->backgroundRole());
}

void TLED::Paint(QPainter& painter)
{
    DrawLED(painter);
}

void TLED::DrawLED(QPainter& painter)
{
    const QRect cell = ledCell(isEnabled(), lit_, color_);
    painter.drawImage(lampRect().topLeft(), LEDBitmap->cellOn(cell, parentColor()));
}

bool TLED::event(QEvent* event)
{
    // Reporting the event as handled keeps QWidget from showing the hint.
    if (event->type() == QEvent::ToolTip && !ShowHint()) {
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void TLED::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // A change of Lit or Color asks for the lamp cell alone; nothing else is drawn then.
    if (lampRect().contains(event->rect()))
        DrawLED(painter);
    else
        Paint(painter);
}

void TLED::changeEvent(QEvent* event)
{
    // Qt also sends this when the parent is enabled or disabled. The lamp is redrawn by the update
    // that the base class asks for.
    if (event->type() == QEvent::EnabledChange && OnChangeState)
        platform::runHandled([this] { OnChangeState(this); });
    QWidget::changeEvent(event);
}

// Holds a bare lamp at 12 by 13. Each correcting resize can lead back here through resizeEvent,
// and the comparisons end that once the size fits.
void TLED::boundsChanged()
{
    if (height() != LEDCellHeight)
        resize(width(), LEDCellHeight);
    if (width() != LEDCellWidth)
        resize(LEDCellWidth, height());
}

void TLED::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    boundsChanged();
}

void TLED::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    boundsChanged();
}

void TLED::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        clicked_ = true;
    MouseSurface::mousePressEvent(event);
}

void TLED::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt has delivered the second press already; the double click replaces its click.
    if (event->button() != Qt::LeftButton)
        return;
    // The release that follows then finds no pending click, so a left double click gives one
    // OnClick, from its first release, and one OnDblClick.
    clicked_ = false;
    if (OnDblClick)
        platform::runHandled([this] { OnDblClick(this); });
}

void TLED::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && clicked_) {
        // Cleared before the handler runs and also for a release outside, so no later release can
        // reuse this press.
        clicked_ = false;
        if (rect().contains(event->position().toPoint()) && OnClick)
            platform::runHandled([this] { OnClick(this); });
    }
    MouseSurface::mouseReleaseEvent(event);
}

void TLED::click()
{
    // Qt keeps mouse input from a disabled widget, but this method is called directly and has to
    // check for itself.
    if (isEnabled() && OnClick)
        platform::runHandled([this] { OnClick(this); });
}

void TLED::keyPressEvent(QKeyEvent* event)
{
    if (platform::clicksFocusedControl(*event))
        click();
    else
        QWidget::keyPressEvent(event);
}

TLEDLabel::TLEDLabel(QWidget* parent) : TLED(parent)
{
    resize(97, 17);
}

void TLEDLabel::setCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    update();
}

QColor TLEDLabel::FontColor() const
{
    return palette().color(QPalette::Normal, QPalette::WindowText);
}

void TLEDLabel::setFontColor(const QColor& color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, color);
    setPalette(colors);
}

void TLEDLabel::setParentFont(bool follow)
{
    if (follow) {
        setFont(QFont()); // a font that sets nothing inherits the parent's
        return;
    }
    QFont own = font();
    // Marks every font property as set here, so later changes of the parent's font no longer reach
    // the label, and ParentFont turns false.
    own.setResolveMask(QFont::AllPropertiesResolved);
    setFont(own);
}

void TLEDLabel::setAlignment(TCaptionAlignment alignment)
{
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    update();
}

void TLEDLabel::setTransparent(bool transparent)
{
    if (transparent == Transparent())
        return;
    // The attribute is the only store of this setting. With it cleared, Qt paints what lies behind
    // the label first; the lamp's key pixels still take the parent's flat colour.
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent);
    update();
}

void TLEDLabel::Paint(QPainter& painter)
{
    // The background must come first, as it covers the whole control; the focus frame goes last,
    // on top of the caption.
    if (!Transparent())
        painter.fillRect(rect(), parentColor());
    DrawLED(painter);
    DrawCaption(painter);
    if (hasFocus())
        platform::paintFocusFrame(painter, focusRect());
}

QRect TLEDLabel::focusRect() const
{
    const QRect text =
        fontMetrics().boundingRect(CaptionRect(), captionFlags(alignment_), caption_);
    // One pixel wider than the text on each side, but cut off at the control's edge.
    return text.adjusted(-1, 0, 1, 0).intersected(rect());
}

void TLEDLabel::DrawCaption(QPainter& painter)
{
    painter.setFont(font());
    painter.setBrush(Qt::NoBrush);
    const int flags = captionFlags(alignment_);
    const QRect area = CaptionRect();
    if (!isEnabled()) {
        // Embossed: a highlight one pixel down and right, the shadow-coloured text over it.
        painter.setPen(palette().color(QPalette::Normal, QPalette::Light));
        painter.drawText(area.translated(1, 1), flags, caption_);
        painter.setPen(palette().color(QPalette::Normal, QPalette::Dark));
    } else {
        painter.setPen(FontColor());
    }
    painter.drawText(area, flags, caption_);
}

void TLEDLabel::contextMenuEvent(QContextMenuEvent* event)
{
    // The guarded pointer turns null when the menu is deleted, which is then treated like having
    // no menu.
    if (!popupMenu_) {
        event->ignore(); // the parent's menu, if any
        return;
    }
    popupMenu_->popup(event->globalPos());
}

} // namespace components
