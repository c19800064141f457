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

// Waits, for at most `maxSeconds`, until every SDK thread has run what it was given, so their
// answers are posted before the next frame drains the main-thread queue. A headless run calls it
// before each frame: there a frame takes far less than a thread's wake-up on a busy machine, and
// without the wait the frame an answer lands on would depend on the machine's load.
bool WaitForSdkAnswers(double maxSeconds);

}  // namespace platform
