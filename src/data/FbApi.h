#pragma once

// Internal helpers of the data layer around the Firebird object API.

#include "data/DatabaseError.h"
#include "data/FbClient.h"

#include <firebird/Interface.h>

namespace FbApi {

// A status for one call, disposed at the end of the scope.
class Status {
public:
    explicit Status(const FbClient& client)
        : m_wrapper(client.master()->getStatus())
    {
    }
    ~Status() { m_wrapper.dispose(); }
    Firebird::ThrowStatusWrapper* operator&() { return &m_wrapper; }

private:
    Firebird::ThrowStatusWrapper m_wrapper;
};

DatabaseError toError(const FbClient& client, const Firebird::FbException& e);

}
