#pragma once
// The economy stores write their records into the preference store and then flush it. Inside a
// StoreFlush batch the records are still written at once but the flush waits for the end of the
// batch, so several changes (a chest consumed and its rewards granted) reach the disk together
// or not at all.
namespace StoreFlush {

// Flushes the preference store now, or at the end of the running batch.
void Flush();

class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
};

}  // namespace StoreFlush
