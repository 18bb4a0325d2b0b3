#pragma once

#include "platform/data/EDatabaseError.h"

// The error a provider hands its update error event for a row that could not be written;
// it carries the message of the error that the row's write raised.
class EUpdateError : public EDatabaseError {
public:
    explicit EUpdateError(QString message) : EDatabaseError(std::move(message)) {}
};
