#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <string>

class QDropEvent;
class QWidget;

namespace app {

// Takes folders dropped on a window. A drag of what droppedFolder accepts is taken, with the
// drop cursor, while accepting() says the window may change its folder; its drop hands the
// folder to select(). Any other drag is refused and changes nothing. Nothing dropped is moved:
// the drop is taken as a copy or a link, never as a move that the source would complete by
// deleting its files.
class FolderDrop : public QObject {
public:
    FolderDrop(QWidget* window, std::function<bool()> accepting,
               std::function<void(const std::string&)> select);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The folder to select, with the event accepted; nothing, with the event refused.
    std::optional<std::string> take(QDropEvent& event) const;

    std::function<bool()> accepting_;
    std::function<void(const std::string&)> select_;
};

} // namespace app
