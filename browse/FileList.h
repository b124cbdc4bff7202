#pragma once

#include "browse/FileIcons.h"
#include "browse/NameOrder.h"
#include "platform/system/CurrentFolder.h"

#include <QAbstractListModel>
#include <QListView>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace browse {

// The names of the list, one row each; icons only for the rows a view asks about.
class FileListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    const std::vector<std::string>& names() const { return names_; }
    void setNames(std::vector<std::string> names);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<std::string> names_;
    mutable FileIcons icons_;
};

} // namespace browse

// The ordinary files of one folder, in the order the user's locale gives without regard to
// case. The list keeps its folder as a path and holds nothing open there, so that a volume it
// shows can be unmounted; the process's current directory is only read, at the start.
class TFileList : public QListView {
    Q_OBJECT
public:
    explicit TFileList(QWidget* parent);

    // The names as stored on disk, byte for byte, in display order.
    const std::vector<std::string>& Items() const { return model_->names(); }

    // Reads the list's folder again; the folder stays the same.
    void ReloadFiles();

    // Moves the list to a folder the tree selected (folder path form). A folder that cannot
    // be entered leaves the list in the folder it showed.
    void followFolder(const std::string& folderPath);

    // The folder shown, links resolved, as the system would report it as the current directory
    // ("/" at the root).
    const std::string& folder() const { return folder_; }

protected:
    // A list with no current row has nothing to mark the focus on, so while it has the focus
    // a dotted frame goes round its inside.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::unique_ptr<browse::FileListModel> model_;
    browse::NameOrder order_;
    std::string folder_;
    std::optional<platform::FolderId> folderId_;
};
