#include "Form.h"

#include "platform/window/Component.h"
#include "platform/window/ErrorBox.h"
#include "platform/window/X11.h"

#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace platform {

std::uint32_t initialWindowStyle(BorderStyle style)
{
    using namespace ws;
    switch (style) {
    case BorderStyle::bsNone:
        return 0;
    case BorderStyle::bsSingle:
        return WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    case BorderStyle::bsSizeable:
        return WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    case BorderStyle::bsDialog:
        return WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_DLGFRAME;
    case BorderStyle::bsToolWindow:
        return WS_CAPTION | WS_SYSMENU;
    case BorderStyle::bsSizeToolWin:
        return WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    }
    return 0;
}

FrameMargins frameMarginsFor(std::uint32_t style, int captionHeight)
{
    using namespace ws;
    int border = 0;
    if (style & WS_THICKFRAME)
        border = 4;
    else if (style & (WS_DLGFRAME | DS_MODALFRAME))
        border = 3;
    else if (style & WS_BORDER)
        border = 1;
    const bool caption = (style & WS_CAPTION) == WS_CAPTION;
    return {border, border + (caption ? captionHeight : 0), border, border};
}

Form::Form(QWidget* parent)
    : MouseSurface(parent, Qt::Window), style_(initialWindowStyle(borderStyle_))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

Form::~Form()
{
    if (OnDestroy)
        runHandled([this] { OnDestroy(this); });
}

void Form::finishLoading()
{
    for (QObject* child : children())
        if (auto* component = qobject_cast<Component*>(child))
            component->loaded();
    loading_ = false;
    if (OnCreate)
        runHandled([this] { OnCreate(this); });
}

void Form::setBorderStyle(BorderStyle style)
{
    borderStyle_ = style;
    setWindowStyle(initialWindowStyle(style));
}

void Form::setWindowStyle(std::uint32_t style)
{
    const QSize outer(Width(), Height());
    style_ = style;
    const FrameMargins m = margins();
    resizeClient(outer.width() - m.left - m.right, outer.height() - m.top - m.bottom);
    applyDecorations();
}

int Form::captionHeight() const
{
    x11::Extents extents;
    if ((style_ & ws::WS_CAPTION) == ws::WS_CAPTION &&
        x11::frameExtents(const_cast<Form*>(this), extents) && extents.top > extents.bottom)
        knownCaptionHeight_ = extents.top - extents.bottom;
    if (knownCaptionHeight_ > 0)
        return knownCaptionHeight_;
    return style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
}

FrameMargins Form::margins() const
{
    return frameMarginsFor(style_, captionHeight());
}

int Form::Left() const
{
    return pos().x();
}

int Form::Top() const
{
    return pos().y();
}

int Form::Width() const
{
    const FrameMargins m = margins();
    return width() + m.left + m.right;
}

int Form::Height() const
{
    const FrameMargins m = margins();
    return height() + m.top + m.bottom;
}

void Form::setLeft(int left)
{
    move(left, Top());
}

void Form::setTop(int top)
{
    move(Left(), top);
}

void Form::setWidth(int w)
{
    const FrameMargins m = margins();
    resizeClient(w - m.left - m.right, height());
}

void Form::setHeight(int h)
{
    const FrameMargins m = margins();
    resizeClient(width(), h - m.top - m.bottom);
}

void Form::setClientWidth(int w)
{
    resizeClient(w, height());
}

void Form::setClientHeight(int h)
{
    resizeClient(width(), h);
}

WindowPlacement Form::placement() const
{
    WindowPlacement p;
    p.showCmd = isMinimized() ? 2 : (isVisible() ? 1 : 0);
    p.normalRect = QRect(Left(), Top(), Width(), Height());
    return p;
}

// The outer rectangle as Left, Top, Width and Height give it: the frame that the style word
// asks for, not the window manager's, whose size is unknown before the window is first shown.
// So a placement read back gives the same window whether the frame was known or not.
void Form::setPlacement(const WindowPlacement& p)
{
    move(p.normalRect.topLeft());
    setWidth(p.normalRect.width());
    setHeight(p.normalRect.height());
}

void Form::holdSize(bool hold)
{
    if (hold) {
        setFixedSize(size());
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void Form::setMaximizeAllowed(bool allowed)
{
    maximizeAllowed_ = allowed;
    if (!allowed)
        style_ &= ~ws::WS_MAXIMIZEBOX;
    applyDecorations();
}

void Form::setStaysOnTop(bool onTop)
{
    staysOnTop_ = onTop;
    // Changing Qt's own flag on a shown window would hide and re-create it; the window
    // manager's state is changed on the existing window instead.
    if (x11::available())
        x11::setAbove(this, onTop);
    else if (windowHandle())
        windowHandle()->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

void Form::setTaskbarEntryVisible(bool visible)
{
    taskbarEntry_ = visible;
    x11::setSkipTaskbar(this, !visible);
}

void Form::bringToFront()
{
    if (!isVisible() || !isEnabled())
        return;
    raise();
    activateWindow();
}

void Form::repaintNow()
{
    repaint();
}

void Form::resizeClient(int w, int h)
{
    const QSize old = size();
    resize(w, h);
    // A hidden window gets its resize event only when shown; the layout handler must see
    // every size change at once, as the window's creation relies on it.
    if (!isVisible() && old != size()) {
        setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent event(size(), old);
        QCoreApplication::sendEvent(this, &event);
    }
}

void Form::applyDecorations()
{
    const bool caption = (style_ & ws::WS_CAPTION) == ws::WS_CAPTION;
    x11::setBorderOnlyDecorations(this, !caption, (style_ & ws::WS_THICKFRAME) != 0);
}

void Form::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    applyDecorations();
    if (OnShow)
        runHandled([this] { OnShow(this); });
    // The window manager reads the state of a window as it maps it; keep ours after Qt's.
    QTimer::singleShot(0, this, [this] {
        applyDecorations();
        x11::setAbove(this, staysOnTop_);
        x11::setSkipTaskbar(this, !taskbarEntry_);
    });
}

void Form::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && OnHide)
        runHandled([this] { OnHide(this); });
}

void Form::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!loading_ && OnResize)
        runHandled([this] { OnResize(this); });
}

void Form::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        if (OnActivate)
            runHandled([this] { OnActivate(this); });
    } else if (OnDeactivate) {
        runHandled([this] { OnDeactivate(this); });
    }
}

void Form::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    if (OnCloseQuery)
        runHandled([&] { OnCloseQuery(this, canClose); });
    if (!canClose) {
        event->ignore();
        return;
    }
    CloseAction action = mainForm_ ? CloseAction::caFree : CloseAction::caHide;
    // An error in the close handler is reported and the close goes on, so a window whose
    // settings cannot be written can still be closed.
    if (OnClose)
        runHandled([&] { OnClose(this, action); });
    if (action == CloseAction::caNone) {
        event->ignore();
        return;
    }
    event->accept();
    // Closing the main window ends the program, also while it is hidden in the tray.
    if (mainForm_)
        QCoreApplication::quit();
}

} // namespace platform
