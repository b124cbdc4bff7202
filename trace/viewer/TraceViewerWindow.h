#pragma once

#include <QWidget>

class QTableView;

namespace trace {

class TraceRecordModel;

// The viewer's window: the list of records as they arrive, the newest kept in sight unless the
// user has scrolled away from them.
class TraceViewerWindow : public QWidget {
    Q_OBJECT
public:
    TraceViewerWindow(const QString& title, TraceRecordModel* model, QWidget* parent = nullptr);

private:
    void createList(TraceRecordModel* model);

    QTableView* list_ = nullptr;
    bool followNewest_ = true;
};

} // namespace trace
