#pragma once

#include "station/MessageError.h"

// Why a call of the postal-code service gave no result: no connection, no answer in
// time, an HTTP error, a SOAP fault or an answer that cannot be read. The text never
// carries the account password (CEPServicePort scrubs it before throwing).
class CepServiceError : public MessageError {
public:
    using MessageError::MessageError;
};
