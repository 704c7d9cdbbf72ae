#pragma once

#include "station/Station.h"

class QWidget;

// A Station::Wait for the user-interface thread: the work runs on a thread of its own
// while the wait window stands over `parent` and the event loop keeps every window
// painted (and the wait window turning). The wait window is application-modal, so no
// screen takes input meanwhile. Returns when the work is done.
Station::Wait waitInBackground(QWidget* parent);
