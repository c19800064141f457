/*
 * Counts nested batches so that a flush asked for inside one is held until the outermost batch
 * ends, then saves once.
 */
#include "economy/StoreFlush.h"

#include "platform/prefs/Prefs.h"

namespace {
int g_depth = 0;
bool g_pending = false;
}  // namespace

namespace StoreFlush {

void Flush() {
    if (g_depth > 0) {
        g_pending = true;
        return;
    }
    platform::Prefs::Save();
}

Batch::Batch() { ++g_depth; }

Batch::~Batch() {
    if (--g_depth > 0 || !g_pending) return;
    g_pending = false;
    platform::Prefs::Save();
}

}  // namespace StoreFlush
