#pragma once

#include <QString>
#include <functional>
#include <optional>

class FbConnection;

// The link to the back office dropped while the answer to a commit was on its way: the
// server may have committed or not. The pre-sale's number is known (RETURNING gave it before
// the commit), so its row tells.
//
// Runs `reconnect`, then reads PreVendas by that number in a transaction that waits for a
// transaction still open on the server (the lost attachment's, until the server ends it) to
// commit or roll back, so what it reads is the commit's real outcome. True when the
// pre-sale is stored, false when it is not, nothing when the server cannot be reached or
// the wait ran out: then the outcome is not known yet.
std::optional<bool> preSaleStoredAfterLostReply(
    FbConnection& connection, const std::function<void()>& reconnect, int preSaleNumber);
