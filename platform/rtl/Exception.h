#pragma once
// Base of every error the program raises: a message meant for the user.
#include <QString>

#include <stdexcept>

class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

// The silent abort: stops an action without any message being shown.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

// A value could not be taken as the type asked for (for example JSON that is not an object).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
