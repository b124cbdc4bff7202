/*
 * Routes an error message to one of three places: standard error once reporting is unattended,
 * else the installed sink, else a modal box. Handlers run through runHandled, which hands a caught
 * exception to showException and so to showErrorBox. The boxes on screen are kept in a list, so
 * that the switch to unattended can write out their texts before it closes them.
 */
#include "platform/window/ErrorBox.h"

#include "platform/system/Exception.h"
#include "platform/window/Application.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include <cstdio>
#include <vector>

namespace platform {
namespace {
ErrorBoxSink& sink()
{
    static ErrorBoxSink instance;
    return instance;
}

bool unattended = false;
std::vector<QMessageBox*> openBoxes; // the error boxes shown, innermost last

void writeToStandardError(const QString& text, const QString& details)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(text));
    if (!details.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(details));
}
} // namespace

QString errorBoxText(const QString& message)
{
    // A last letter or digit gets the stop: '3' is 48, above the stop's 46. '!' at 33 and ')' at
    // 41 stay as they are, while '?' at 63 becomes '?.'.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void showErrorBox(const QString& message, const QString& details)
{
    const QString caption = applicationTitle();
    const QString text = errorBoxText(message);
    if (unattended) {
        writeToStandardError(text, details);
        return;
    }
    if (sink()) {
        sink()(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setDetailedText(details);
    openBoxes.push_back(&box);
    box.exec();
    // The box lives on this stack frame, so its pointer must leave the list before the return.
    std::erase(openBoxes, &box);
}

void showException(const std::exception& error)
{
    if (auto* own = dynamic_cast<const Exception*>(&error))
        showErrorBox(own->message());
    else
        showErrorBox(QString::fromLocal8Bit(error.what()));
}

void runHandled(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        showException(error);
    }
}

void reportErrorsUnattended()
{
    // Set first, so that an error raised while the dialogs close opens no new box.
    unattended = true;
    for (QMessageBox* box : openBoxes)
        writeToStandardError(box->text(), box->detailedText());
    // Each closes at once; their own event loops end as the calls that opened them return.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->done(QDialog::Rejected);
}

bool reportingUnattended()
{
    return unattended;
}

void setErrorBoxSink(ErrorBoxSink s)
{
    sink() = std::move(s);
}

} // namespace platform
