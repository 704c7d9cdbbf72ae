#pragma once

#include "station/MessageError.h"

// A printing step that could not be done: the queue refused the job, the picture could
// not be read, the printer object could not start a document.
class PrintFailure : public MessageError {
public:
    using MessageError::MessageError;
};
