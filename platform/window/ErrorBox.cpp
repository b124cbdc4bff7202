#include "platform/window/ErrorBox.h"

#include "platform/system/Exception.h"
#include "platform/window/Application.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {
namespace {
ErrorBoxSink& sink()
{
    static ErrorBoxSink instance;
    return instance;
}
} // namespace

QString errorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void showErrorBox(const QString& message, const QString& details)
{
    const QString caption = applicationTitle();
    const QString text = errorBoxText(message);
    if (sink()) {
        sink()(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setDetailedText(details);
    box.exec();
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

void setErrorBoxSink(ErrorBoxSink s)
{
    sink() = std::move(s);
}

} // namespace platform
