#pragma once

#include "platform/window/MouseSurface.h"

#include <QDeadlineTimer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace platform {

// The window-style bits that the caption bar remover and the resize lock work with.
namespace ws {
constexpr std::uint32_t WS_BORDER = 0x00800000;
constexpr std::uint32_t WS_DLGFRAME = 0x00400000;
constexpr std::uint32_t WS_CAPTION = 0x00C00000;
constexpr std::uint32_t WS_SYSMENU = 0x00080000;
constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
constexpr std::uint32_t DS_MODALFRAME = 0x00000080;
} // namespace ws

enum class BorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

// The style word a window of this border style starts with.
std::uint32_t initialWindowStyle(BorderStyle style);

// Pixels above, below and beside the client area that a frame with this style word takes,
// given the caption height; the counterpart of the non-client area.
struct FrameMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
};
FrameMargins frameMarginsFor(std::uint32_t style, int captionHeight);

// The window's placement as the settings file keeps it.
struct WindowPlacement {
    int flags = 0;
    int showCmd = 1; // 0 hidden, 1 normal, 2 minimised
    QPoint minPosition{-1, -1};
    QPoint maxPosition{-1, -1};
    QRect normalRect; // frame rectangle in desktop coordinates
};

// A top-level window with the events the program's handlers hang on. Its outer geometry
// (Left, Top, Width, Height) includes the frame that its style word asks for; the Qt widget
// itself is exactly the client area, and any frame is the window manager's.
class Form : public MouseSurface {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    NotifyEvent OnCreate;
    NotifyEvent OnShow;
    NotifyEvent OnHide;
    NotifyEvent OnActivate;
    NotifyEvent OnDeactivate;
    NotifyEvent OnResize;
    NotifyEvent OnDestroy;
    CloseQueryEvent OnCloseQuery;
    CloseEvent OnClose;

    // Ends loading: tells every owned component in creation order, then runs OnCreate.
    // An error in OnCreate is shown in the error box and creation goes on.
    void finishLoading();
    bool isLoading() const { return loading_; }

    // Marks the window whose close ends the program.
    void setMainForm(bool isMain) { mainForm_ = isMain; }
    bool isMainForm() const { return mainForm_; }

    BorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(BorderStyle style);

    // The style word; writing it keeps the outer rectangle, so the client area changes by
    // the frame that comes or goes, and asks the window manager for the matching decorations.
    std::uint32_t windowStyle() const { return style_; }
    void setWindowStyle(std::uint32_t style);

    // Height of a caption bar: the window manager's once it has told us, else the style's.
    int captionHeight() const;
    // The frame that the style word asks for around the client area.
    FrameMargins frameMargins() const;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    void setClientWidth(int width);
    void setClientHeight(int height);

    // The normal rectangle is the real frame: the client area and the frame that the window
    // manager last published around it, the style word's only where it never did.
    WindowPlacement placement() const;
    void setPlacement(const WindowPlacement& placement);

    // Keeps the window at this client size: min and max size both at it, and a size that
    // another program or the window manager gives it all the same is undone at once (once per
    // change, so a window manager that insists is not fought in a loop).
    void holdSize(QSize clientSize);
    // The window can be given any size again.
    void releaseSize();
    // Not allowed, the window has no maximise box and turns down maximised and full screen,
    // whoever asks for them.
    void setMaximizeAllowed(bool allowed);

    // Stacking and taskbar state, applied to the existing native window.
    void setStaysOnTop(bool onTop);
    void setTaskbarEntryVisible(bool visible);
    void bringToFront();
    // Where the window cannot place itself (Wayland), hands the drag that a press began to the
    // window system, which moves the window with the mouse; true where it did.
    bool startSystemMove();

    // Repaints now instead of at the next turn of the event loop.
    void repaintNow();

signals:
    // The moments that the form's components take part in, beside the design's handlers:
    // before OnShow, after OnCloseQuery with its answer, and before OnDestroy.
    void showing();
    void closeQueried(bool canClose);
    void destroying();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void resizeClient(int width, int height);
    void applyDecorations();
    void rememberNormalFrame();
    void undoForeignSize();
    void readPublishedFrame();

    BorderStyle borderStyle_ = BorderStyle::bsSizeable;
    std::uint32_t style_;
    bool loading_ = true;
    bool mainForm_ = false;
    bool staysOnTop_ = false;
    bool taskbarEntry_ = true;
    bool maximizeAllowed_ = true;
    bool mapped_ = false;      // the window manager has put the window on the screen
    QPoint normalFrameOffset_; // client position less frame position, in the normal state
    std::optional<QSize> heldSize_;
    QPoint heldPosition_;             // the client's position when last seen at the held size
    std::optional<QSize> undoneSize_; // the foreign size last undone
    QDeadlineTimer undoAnswered_;     // until then, that size again is the answer to the undo
    mutable int knownCaptionHeight_ = 0;
    // Kept while the window is off the screen, where the window manager takes it away.
    std::optional<FrameMargins> publishedFrame_;
};

} // namespace platform
