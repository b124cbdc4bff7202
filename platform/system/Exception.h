#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// The program's errors: a message for the user, raised out of handlers and shown in the
// error box where nothing handles them.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A component was used with an owner or value of the wrong kind.
class EInvalidCast : public Exception {
public:
    EInvalidCast() : Exception(QStringLiteral("Invalid class typecast")) {}
};

} // namespace platform
