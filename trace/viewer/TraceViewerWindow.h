#pragma once

#include <QWidget>

class QLabel;
class QTableView;

namespace trace {

class TraceRecordModel;

// The viewer's window: the list of records as they arrive, the newest kept in sight unless the
// user has scrolled away from them; where the oldest rows have been dropped, a line above the
// list says how many, and the rows in sight stay in sight.
class TraceViewerWindow : public QWidget {
    Q_OBJECT
public:
    TraceViewerWindow(const QString& title, TraceRecordModel* model, QWidget* parent = nullptr);

private:
    void createList(TraceRecordModel* model);
    void createDroppedNotice(TraceRecordModel* model);
    void keepPlaceAcrossRemoval(TraceRecordModel* model);

    QLabel* droppedNotice_ = nullptr;
    QTableView* list_ = nullptr;
    bool followNewest_ = true;
    int topRow_ = 0;
};

} // namespace trace
