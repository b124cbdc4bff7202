/*
 * Shows the model in a table that follows the newest record. Two model signals work as a pair:
 * before an insertion the window notes whether the list stands at its end, and after it scrolls
 * down only if it did.
 */
#include "trace/viewer/TraceViewerWindow.h"

#include "trace/viewer/TraceRecordModel.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace trace {

TraceViewerWindow::TraceViewerWindow(const QString& title, TraceRecordModel* model, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(title);
    createList(model);
    resize(720, 400);
}

void TraceViewerWindow::createList(TraceRecordModel* model)
{
    list_ = new QTableView(this);
    list_->setObjectName(QStringLiteral("records"));
    list_->setModel(model);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One line per record and fixed row heights spare the table from fitting rows to their text as
    // records stream in.
    list_->setWordWrap(false);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setColumnWidth(TraceRecordModel::TimeColumn, 100);
    list_->setColumnWidth(TraceRecordModel::ApplicationColumn, 140);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    // This has to be asked before the rows arrive: afterwards the maximum may have grown, and a
    // list that stood at its end would look scrolled away. While all rows fit, value and maximum
    // are equal, which counts as the end.
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        const QScrollBar* bar = list_->verticalScrollBar();
        followNewest_ = bar->value() == bar->maximum();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (followNewest_)
            list_->scrollToBottom();
    });
}

} // namespace trace
