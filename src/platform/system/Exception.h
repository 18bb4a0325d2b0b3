#pragma once

#include <QString>
#include <exception>

// Base of every error the system raises; carries the text shown to the user.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : Message(std::move(message)) {}
    // The message as UTF-8, taken from Message at the time of the call.
    const char* what() const noexcept override
    {
        utf8_ = Message.toUtf8();
        return utf8_.constData();
    }

    QString Message;

private:
    mutable QByteArray utf8_;
};
