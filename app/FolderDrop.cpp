/*
 * Watches the window's events and answers drags itself. Drag enter, drag move and drop all go
 * through take, which accepts or ignores the event; only a drop then hands the folder to select_.
 */
#include "app/FolderDrop.h"

#include "app/DroppedFolder.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <utility>

namespace app {

// The window becomes the parent and deletes this object with itself, so the creator need not keep
// a pointer.
FolderDrop::FolderDrop(QWidget* window, std::function<bool()> accepting,
                       std::function<void(const std::string&)> select)
    : QObject(window), accepting_(std::move(accepting)), select_(std::move(select))
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

std::optional<std::string> FolderDrop::take(QDropEvent& event) const
{
    std::optional<std::string> folder;
    const Qt::DropActions offered = event.possibleActions();
    // Copy is preferred to link. Where the source offers only a move, the test below finds neither
    // and the drag is ignored.
    const Qt::DropAction action = (offered & Qt::CopyAction) ? Qt::CopyAction : Qt::LinkAction;
    if ((offered & action) && accepting_() && event.mimeData()->hasUrls())
        folder = droppedFolder(event.mimeData()->urls());
    if (folder) {
        event.setDropAction(action);
        event.accept();
    } else {
        event.ignore();
    }
    return folder;
}

bool FolderDrop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        take(static_cast<QDropEvent&>(*event));
        return true;
    case QEvent::Drop:
        // Checked again: the run may have begun, the folder gone, since the drag came in.
        if (const auto folder = take(static_cast<QDropEvent&>(*event)))
            select_(*folder);
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace app
