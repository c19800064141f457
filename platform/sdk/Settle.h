#pragma once
// The program's last step before it exits: answers the services have under way (a remote-values
// fetch, a login, an HTTP request) are let land on the main thread, so what they bring is
// handled and saved rather than dropped with the process.
#include "platform/dispatch/Dispatch.h"

namespace platform {

// Waits for the SDK threads and the HTTP worker to go idle and runs what they posted to `queue`,
// again while those calls start more work, for at most `maxSeconds` in all. True when everything
// settled in time.
bool SettleServices(MainThreadQueue& queue, double maxSeconds);

}  // namespace platform
