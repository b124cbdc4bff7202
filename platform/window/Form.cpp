#include "platform/window/Form.h"

#include "platform/window/Accessible.h"
#include "platform/window/Component.h"
#include "platform/window/ErrorBox.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/X11.h"
#include "platform/window/X11Events.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace platform {
namespace {
// The states that a window without a maximise box turns down.
constexpr Qt::WindowStates refusedStates = Qt::WindowMaximized | Qt::WindowFullScreen;
} // namespace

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
    installAccessibleWindows();
    setAttribute(Qt::WA_DeleteOnClose, false);
    // On Wayland Qt would draw a caption bar of its own; the window has its own chrome.
    if (!windowsPlaceThemselves())
        setWindowFlag(Qt::FramelessWindowHint);
    // A window that another client destroys is gone for good: the form closes as with its
    // close box, rather than live on with nothing on the screen.
    x11::watchWindow(this, {[this] { close(); }, [this] { readPublishedFrame(); }});
}

Form::~Form()
{
    emit destroying();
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
    const FrameMargins old = frameMargins();
    const QSize outer(width() + old.left + old.right, height() + old.top + old.bottom);
    style_ = style;
    const FrameMargins m = frameMargins();
    resizeClient(outer.width() - m.left - m.right, outer.height() - m.top - m.bottom);
    applyDecorations();
}

int Form::captionHeight() const
{
    // A caption keeps its height: the window manager is asked only until it has told us.
    x11::Extents extents;
    if (knownCaptionHeight_ == 0 && (style_ & ws::WS_CAPTION) == ws::WS_CAPTION &&
        x11::frameExtents(const_cast<Form*>(this), extents) && extents.top > extents.bottom)
        knownCaptionHeight_ = extents.top - extents.bottom;
    if (knownCaptionHeight_ > 0)
        return knownCaptionHeight_;
    return style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
}

FrameMargins Form::frameMargins() const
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
    const FrameMargins m = frameMargins();
    return width() + m.left + m.right;
}

int Form::Height() const
{
    const FrameMargins m = frameMargins();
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
    const FrameMargins m = frameMargins();
    resizeClient(w - m.left - m.right, height());
}

void Form::setHeight(int h)
{
    const FrameMargins m = frameMargins();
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
    const FrameMargins m = publishedFrame_.value_or(frameMargins());
    // Maximised or full screen, the window is away from its normal rectangle, which Qt keeps.
    const bool away = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    const QRect client = away ? normalGeometry() : geometry();
    const QPoint frame = away ? client.topLeft() - normalFrameOffset_ : pos();
    p.normalRect = QRect(frame, client.size().grownBy({m.left, m.top, m.right, m.bottom}));
    return p;
}

// The outer rectangle as Left, Top, Width and Height give it: the frame that the style word
// asks for, not the window manager's, whose size is unknown before the window is first shown.
// So a placement read back gives the same window whether the frame was known or not; only its
// corner is the real frame's.
void Form::setPlacement(const WindowPlacement& p)
{
    // Qt places a native window that it resizes by its client area; placed by its frame again.
    const FrameMargins m = frameMargins();
    resizeClient(p.normalRect.width() - m.left - m.right, p.normalRect.height() - m.top - m.bottom);
    move(p.normalRect.topLeft());
    if (windowHandle())
        windowHandle()->setFramePosition(p.normalRect.topLeft());
}

void Form::holdSize(QSize clientSize)
{
    undoneSize_.reset();
    heldSize_ = clientSize;
    heldPosition_ = geometry().topLeft();
    setFixedSize(clientSize);
}

void Form::releaseSize()
{
    undoneSize_.reset();
    heldSize_.reset();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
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
    if (!windowsPlaceThemselves())
        return;
    // Changing Qt's own flag on a shown window would hide and re-create it; the window
    // manager's state is changed on the existing window instead. Asked for before the window
    // manager has put the window on the screen, "above" makes it misreport where it put the
    // window, so until then it waits for the map.
    if (!x11::available()) {
        if (windowHandle())
            windowHandle()->setFlag(Qt::WindowStaysOnTopHint, onTop);
    } else if (mapped_) {
        x11::setAbove(this, onTop);
    }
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
    // A form hidden while it had the focus stays Qt's focus window, so the focus that the window
    // system gives back changes nothing there: the form would stay inactive and its focused
    // control unmarked. It is made the active window again here.
    if (QGuiApplication::focusWindow() == windowHandle() && QApplication::activeWindow() != this)
        QApplication::setActiveWindow(this);
}

bool Form::startSystemMove()
{
    return !windowsPlaceThemselves() && windowHandle() && windowHandle()->startSystemMove();
}

void Form::readPublishedFrame()
{
    x11::Extents extents;
    if (x11::frameExtents(this, extents))
        publishedFrame_ = FrameMargins{extents.left, extents.top, extents.right, extents.bottom};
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
    // The window manager reads the taskbar state as it maps the window; Qt adds its own to it.
    applyDecorations();
    x11::setSkipTaskbar(this, !taskbarEntry_);
    if (windowHandle())
        windowHandle()->installEventFilter(this);
    emit showing();
    if (OnShow)
        runHandled([this] { OnShow(this); });
    // Qt's map replaces the decorations; ours go after it.
    QTimer::singleShot(0, this, [this] { applyDecorations(); });
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed() != mapped_) {
        mapped_ = !mapped_;
        if (mapped_ && staysOnTop_)
            x11::setAbove(this, true);
    }
    return QWidget::eventFilter(watched, event);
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
    rememberNormalFrame();
    undoForeignSize();
    if (!loading_ && OnResize)
        runHandled([this] { OnResize(this); });
}

// While the size is held, Qt itself cannot change it, so any other size came from outside: a
// resize request of another program, or a window manager that ignores the size hints.
void Form::undoForeignSize()
{
    if (heldSize_ && size() == *heldSize_)
        heldPosition_ = geometry().topLeft();
    // Maximised or full screen, the refusal of the state gives the normal rectangle back.
    if (!heldSize_ || size() == *heldSize_ || (windowState() & refusedStates))
        return;
    // The same size again right after the undo is the window manager's answer to it: it
    // insists, and the window keeps what it was given rather than fight it in a loop.
    if (size() == undoneSize_ && !undoAnswered_.hasExpired())
        return;
    undoneSize_ = size();
    undoAnswered_.setRemainingTime(500);
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Where the change moved the window too (a full screen that came first), it goes
            // back to where it was.
            if (heldSize_ && size() != *heldSize_ && !(windowState() & refusedStates))
                setGeometry(QRect(heldPosition_, *heldSize_));
        },
        Qt::QueuedConnection);
}

void Form::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    rememberNormalFrame();
    if (heldSize_ && size() == *heldSize_)
        heldPosition_ = geometry().topLeft();
}

// The window manager's frame may change or go while the window fills the screen, so the frame
// of the normal rectangle is the one it had there. Qt keeps the normal rectangle at the same
// moments: a move or a resize, and a state change that has not yet changed the geometry.
void Form::rememberNormalFrame()
{
    if (geometry() == normalGeometry())
        normalFrameOffset_ = geometry().topLeft() - pos();
}

void Form::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        rememberNormalFrame();
        // Turned down at once: the window manager gives the window its normal rectangle back.
        if (!maximizeAllowed_ && (windowState() & refusedStates))
            setWindowState(windowState() & ~refusedStates);
        return;
    }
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
    emit closeQueried(canClose);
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
