#pragma once

#include <QWidget>

class QTableView;
class TraceRecordModel;

// The viewer's window: the list of records as they arrive, the newest kept in sight.
class TraceViewerWindow : public QWidget {
    Q_OBJECT
public:
    TraceViewerWindow(const QString& title, TraceRecordModel* model, QWidget* parent = nullptr);

private:
    void createList(TraceRecordModel* model);
    void followNewRows();

    QTableView* list_ = nullptr;
};
