/*
 * Builds the viewer's window, a notice label above a table, and ties the table's scrolling to the
 * model's signals. The handlers run in pairs: the one before a change notes whether the view is at
 * the bottom, and for removals which row is on top, and the one after it scrolls accordingly.
 * followNewest_ and topRow_ carry that between the two, so they mean something only within one
 * change.
 */
#include "trace/viewer/TraceViewerWindow.h"

#include "trace/viewer/TraceRecordModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace trace {

TraceViewerWindow::TraceViewerWindow(const QString& title, TraceRecordModel* model, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createDroppedNotice(model);
    createList(model);
    layout->addWidget(droppedNotice_);
    layout->addWidget(list_);
    resize(720, 400);
}

void TraceViewerWindow::createList(TraceRecordModel* model)
{
    list_ = new QTableView(this);
    list_->setObjectName(QStringLiteral("records"));
    list_->setModel(model);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setWordWrap(false);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setColumnWidth(TraceRecordModel::TimeColumn, 100);
    list_->setColumnWidth(TraceRecordModel::ApplicationColumn, 140);
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        const QScrollBar* bar = list_->verticalScrollBar();
        // Asked before the rows go in, because the maximum can grow with them and a view that was
        // at the bottom would no longer look so.
        followNewest_ = bar->value() == bar->maximum();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (followNewest_)
            list_->scrollToBottom();
    });
    keepPlaceAcrossRemoval(model);
}

void TraceViewerWindow::createDroppedNotice(TraceRecordModel* model)
{
    droppedNotice_ = new QLabel(this);
    droppedNotice_->setObjectName(QStringLiteral("droppedNotice"));
    droppedNotice_->setContentsMargins(4, 2, 4, 2);
    droppedNotice_->hide();
    connect(model, &TraceRecordModel::oldRowsDropped, this, [this, model] {
        const QLocale locale;
        // The model's count is a running total, so each text replaces the last one and nothing is
        // added up here.
        droppedNotice_->setText(
            tr("%1 older lines dropped: the list keeps the last %2.")
                .arg(locale.toString(static_cast<qulonglong>(model->droppedCount())),
                     locale.toString(static_cast<qulonglong>(model->history()))));
        droppedNotice_->show();
    });
}

// Rows dropped at the top would move what the user has scrolled to read.
void TraceViewerWindow::keepPlaceAcrossRemoval(TraceRecordModel* model)
{
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] {
        const QScrollBar* bar = list_->verticalScrollBar();
        followNewest_ = bar->value() == bar->maximum();
        // This is -1 where no row lies at the top edge, as in an empty list; the handler below
        // then leaves the view alone.
        topRow_ = list_->rowAt(0);
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this, model](const QModelIndex&, int first, int last) {
                if (followNewest_ || topRow_ < 0)
                    return;
                // With row 500 on top and rows 0 to 29 removed, the same record is now row 470.
                // Where the top row itself was removed, as row 10 would be, the oldest row left
                // takes its place.
                const int top = std::max(0, topRow_ - (last - first + 1));
                list_->scrollTo(model->index(top, 0), QAbstractItemView::PositionAtTop);
            });
}

} // namespace trace
