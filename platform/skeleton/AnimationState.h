#pragma once
// AnimationState: tracks of animation entries that advance in time and pose a skeleton.
//
// Each track plays one entry at a time and may hold a queue of entries after it. Higher tracks
// are applied over lower ones (track 0 the body, track 1 an overlay). Update(delta) advances
// every track and delivers, in time order, what the time passed: the animations' data events,
// completions (a looping entry completes at the end of every cycle), the start of queued
// entries and the end of finished ones. A long frame delivers everything it crosses, each
// event once per cycle, and carries the time left over into the next queued entry, so nothing
// drifts. Apply(skeleton) poses the skeleton from the tracks.
//
// Callbacks run after the state's own bookkeeping, entry handlers before state handlers. A
// handler may set, queue or clear animations: an entry replaced from a handler delivers none
// of its events still waiting in that update.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/event/Event.h"
#include "platform/skeleton/Skeleton.h"

namespace platform {

class AnimationState;

// Cross-fade durations between pairs of animations.
class AnimationStateData {
public:
    // Takes the data's default mix and mix pairs.
    explicit AnimationStateData(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& skeletonData() const { return *data_; }
    float defaultMix = 0.0f;
    // False (logged) when either animation is unknown.
    bool SetMix(std::string_view from, std::string_view to, float duration);
    void SetMix(const Animation* from, const Animation* to, float duration);
    float GetMix(const Animation* from, const Animation* to) const;

private:
    struct Pair {
        const Animation* from;
        const Animation* to;
        float duration;
    };
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Pair> pairs_;
};

// One animation played on a track. Entries are owned by their state: a pointer stays valid at
// least until the update after the entry's Dispose callback; do not keep one beyond that.
class TrackEntry {
public:
    TrackEntry(const TrackEntry&) = delete;
    TrackEntry& operator=(const TrackEntry&) = delete;

    const Animation& animation() const { return *animation_; }
    int trackIndex() const { return trackIndex_; }

    bool loop = false;
    // Multiplies the state's delta for this entry (0 holds it still).
    float timeScale = 1.0f;
    // Current entry: seconds of entry time before its track time starts to run. Queued entry:
    // the previous entry's track time at which this one takes over.
    float delay = 0.0f;
    // Track time at which the entry ends and leaves its track (unless a queued entry takes
    // over first).
    float trackEnd = std::numeric_limits<float>::infinity();
    // The part of the animation played: [animationStart, animationEnd], the end defaulting to
    // the duration.
    float animationStart = 0.0f;
    float animationEnd = 0.0f;
    // Weight of this entry over the tracks below it.
    float alpha = 1.0f;
    // Seconds over which this entry fades in over the one it replaced.
    float mixDuration = 0.0f;

    // Seconds this entry has been current, scaled by its time scale. Setting it jumps: events
    // and completions between the old and new time are not delivered; those at the new time
    // and after are.
    float trackTime() const { return trackTime_; }
    void SetTrackTime(float time);
    // Track time mapped into the animation: wrapped for a loop, held at the end otherwise.
    float AnimationTime() const {
        if (loop) {
            const float length = animationEnd - animationStart;
            if (length <= 0.0f) return animationStart;
            // Within the first cycle the wrapped time is the time itself.
            if (trackTime_ >= 0.0f && trackTime_ < length) return trackTime_ + animationStart;
            // Still in the cycle of the last wrap: the time past that cycle's start (exact, see
            // WrappedTime).
            if (length == wrapLength_) {
                const double rest = static_cast<double>(trackTime_) - wrapBase_;
                if (rest >= 0.0 && rest < static_cast<double>(length)) return static_cast<float>(rest) + animationStart;
            }
            return WrappedTime(length) + animationStart;
        }
        return std::min(trackTime_ + animationStart, animationEnd);
    }
    // At least one full play of [animationStart, animationEnd] has passed.
    bool IsComplete() const { return trackTime_ >= animationEnd - animationStart; }

    // The entry queued after this one, or null.
    TrackEntry* next() const { return next_; }
    // The entry this one is fading in over, or null.
    TrackEntry* mixingFrom() const { return mixingFrom_; }
    float mixTime() const { return mixTime_; }

private:
    friend class AnimationState;
    TrackEntry(const Animation* animation, int trackIndex, bool loop);
    // fmod(trackTime_, length), exactly, for a time past the first cycle; remembers the start
    // of the cycle it falls in.
    float WrappedTime(float length) const;
    // AnimationTime() right after a quiet step (see AnimationState::StepQuietly): a loop's track
    // time then lies in the cycle of dueBase_, so its wrap needs no search.
    float SteppedAnimationTime() const {
        if (loop) return static_cast<float>(static_cast<double>(trackTime_) - dueBase_) + animationStart;
        return std::min(trackTime_ + animationStart, animationEnd);
    }
    // Whether timeline i of this entry is held (see held_).
    bool IsHeld(std::size_t i) const {
        return i < kMaskedTimelines ? ((heldMask_ >> i) & 1u) != 0 : i < held_.size() && held_[i];
    }

    const Animation* animation_;
    int trackIndex_;
    float trackTime_ = 0.0f;
    // Track time up to which events and completions have been delivered; the next step
    // includes that time itself while firstStep_ holds (a new entry fires its time-0 events).
    float deliveredTo_ = 0.0f;
    bool firstStep_ = true;
    bool stepped_ = false;   // has been advanced at least once (so it may have been shown)
    bool silenced_ = false;  // replaced from a handler: its waiting events are dropped
    TrackEntry* next_ = nullptr;
    TrackEntry* mixingFrom_ = nullptr;
    float mixTime_ = 0.0f;
    // Start (track time, a whole number of cycles) and length of the cycle WrappedTime last
    // found the time in.
    mutable double wrapBase_ = 0.0;
    mutable float wrapLength_ = 0.0f;
    // Short of the first event or completion time (track time, as Deliver computes them, in
    // double) after deliveredTo_, while the played part and loop are those it was found for:
    // an update to a time at or before dueBelow_ (the greatest float below that time) delivers
    // nothing and needs no search. NaN while unknown, and always while firstStep_ holds.
    float dueBelow_ = std::numeric_limits<float>::quiet_NaN();
    float dueStart_ = 0.0f, dueEnd_ = 0.0f;
    bool dueLoop_ = false;
    // For a loop, the start of the cycle the due time was found in (that of the delivered time
    // then, exact as WrappedTime's): every time an update stays short of it at lies in it.
    double dueBase_ = 0.0;
    // While mixing out: per timeline, whether the entry fading in keys the same bone property
    // (held at full weight then, since the incoming pose blends from it). The first timelines'
    // marks are bits of heldMask_; held_ has every mark only for an animation with more.
    static constexpr std::size_t kMaskedTimelines = 64;
    std::uint64_t heldMask_ = 0;
    std::vector<bool> held_;

public:
    // (Declared after the state a frame reads, so that state shares the entry's first lines.)
    // Became current / was replaced by another entry / left its track / will be freed.
    Event<TrackEntry&> Start;
    Event<TrackEntry&> Interrupt;
    Event<TrackEntry&> End;
    Event<TrackEntry&> Dispose;
    // The end of the played part was reached (every cycle for a loop).
    Event<TrackEntry&> Complete;
    Event<TrackEntry&, const SkeletonEvent&> AnimationEvent;
};

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    AnimationStateData& data() { return data_; }
    const SkeletonData& skeletonData() const { return data_.skeletonData(); }

    // Multiplies every delta given to Update.
    float timeScale = 1.0f;

    // Advances every track by delta seconds (times the state's and each entry's time scale)
    // and delivers the callbacks of the time passed.
    void Update(float delta);
    // Update(delta), then, when it delivered nothing and the skeleton's deferred pose only
    // needs this update's times and weights (as DeferApply would find), gives them to it: true
    // then, DeferApply done. Otherwise false, with everything Update does done.
    bool UpdateAndRefresh(float delta, Skeleton& skeleton);
    // Poses the skeleton's bones from the tracks, lowest track first. Bone properties keyed by
    // an entry that left its track return to the setup pose. False when no track is playing.
    bool Apply(Skeleton& skeleton);
    // The same pose, posed when the skeleton's bones or slots are next asked for: what Apply
    // would pose now, whatever the tracks do meanwhile.
    bool DeferApply(Skeleton& skeleton);

    // Replaces the track's entry and its queue. Null, with a warning, for an unknown name.
    TrackEntry* SetAnimation(int trackIndex, std::string_view animationName, bool loop);
    TrackEntry* SetAnimation(int trackIndex, const Animation* animation, bool loop);
    // Queues after the last entry of the track (plays at once on an empty track). A delay of 0
    // or less starts it when the last entry ends (a looping one: at the end of its current
    // cycle), minus the mix duration, plus the delay; a positive delay starts it that long
    // after the last entry started.
    TrackEntry* AddAnimation(int trackIndex, std::string_view animationName, bool loop, float delay);
    TrackEntry* AddAnimation(int trackIndex, const Animation* animation, bool loop, float delay);
    // Ends the track's entries (End callbacks) and disposes its queue.
    void ClearTrack(int trackIndex);
    void ClearTracks();

    // The track's current entry, or null.
    TrackEntry* GetCurrent(int trackIndex) const {
        return trackIndex >= 0 && trackIndex < static_cast<int>(tracks_.size()) ? tracks_[trackIndex] : nullptr;
    }
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    // Where an owning component relays every animation event and completion (to its own
    // events): delivered after the entry's handlers, before the state's. Null stops it.
    void Relay(Event<TrackEntry&, const SkeletonEvent&>* animationEvent, Event<TrackEntry&>* complete) {
        relayedAnimationEvent_ = animationEvent;
        relayedComplete_ = complete;
    }

    // Every entry's callbacks, after the entry's own handlers.
    Event<TrackEntry&> Start;
    Event<TrackEntry&> Interrupt;
    Event<TrackEntry&> End;
    Event<TrackEntry&> Dispose;
    Event<TrackEntry&> Complete;
    Event<TrackEntry&, const SkeletonEvent&> AnimationEvent;

private:
    enum class Kind : std::uint8_t { Start, Interrupt, End, Dispose, Complete, Event };
    struct Queued {
        Kind kind;
        TrackEntry* entry;
        const SkeletonEvent* event;
    };

    const Animation* Find(std::string_view name) const;
    TrackEntry* ExpandTo(int trackIndex);
    TrackEntry* NewEntry(int trackIndex, const Animation* animation, bool loop, const TrackEntry* last);
    void SetCurrent(int trackIndex, TrackEntry* entry, bool interrupt);
    // Refreshes a plan of entry layers (see RefreshEntryLayers) from the playing entries
    // offered lowest track first, each with its animation time of now: Commit gives the layers
    // those times and the entries' weights when each offered entry fades from nothing and plays
    // its layer's animation and no layer is left over; otherwise it is false and the plan
    // unchanged. A null plan never commits (and asks for no time).
    class EntryLayerRefresh {
    public:
        explicit EntryLayerRefresh(PosePlan* plan)
            : layers_(plan ? plan->layers.begin() : nullptr),
              count_(plan ? plan->layers.size() : 0),
              fits_(plan && count_ <= kMaxLayers) {}
        template <typename Time>
        void Offer(const TrackEntry& entry, const Time& time) {
            if (!fits_) return;
            if (entry.mixingFrom_ || n_ == count_ || layers_[n_].animation != entry.animation_) {
                fits_ = false;
                return;
            }
            times_[n_] = time();
            alphas_[n_] = entry.alpha;
            ++n_;
        }
        bool Commit() const {
            if (!fits_ || n_ != count_) return false;
            for (std::size_t i = 0; i < n_; ++i) {
                layers_[i].time = times_[i];
                layers_[i].alpha = alphas_[i];
                layers_[i].heldAlpha = alphas_[i];
            }
            return true;
        }

    private:
        static constexpr std::size_t kMaxLayers = 4;
        PosePlan::Layer* layers_;
        std::size_t count_;
        std::size_t n_ = 0;
        bool fits_;
        float times_[kMaxLayers];
        float alphas_[kMaxLayers];
    };
    // Update, offering each entry to `refresh` as it steps quietly; what the refresh commits
    // once every track has.
    template <typename Refreshing>
    bool UpdateOffering(float delta, Refreshing& refresh);
    void UpdateTrack(int trackIndex, float delta);
    // The rest of Update from the first track whose entry needs more than a quiet step.
    void UpdateFrom(std::size_t first, float delta);
    // Frees the entries retired two updates ago.
    void ReleaseRetired();
    void AdvanceMix(TrackEntry* entry, float delta);
    void Deliver(TrackEntry& entry, float toTrackTime);
    void DeliverCrossed(TrackEntry& entry, float toTrackTime);
    static bool Quiet(const TrackEntry& entry, float toTrackTime);
    bool StepQuietly(TrackEntry& entry, float delta);
    void EndEntry(TrackEntry* entry);
    void DisposeQueue(TrackEntry* entry);
    void ClearTrackHeld(int trackIndex);
    void Push(Kind kind, TrackEntry* entry, const SkeletonEvent* event = nullptr);
    // Delivers the queued callbacks (most updates queue none).
    void Drain() {
        if (!queue_.empty()) DrainQueue();
    }
    void DrainQueue();
    // The first event or completion time after `after` that Deliver would queue for the entry
    // as it plays now; `after` itself when no quick answer is sure.
    // For a loop, also the start of the cycle `after` lies in, where a quick answer is found.
    static double NextDue(const TrackEntry& entry, float after, double& cycleStart);
    void Retire(TrackEntry* entry);
    // Walks what Apply poses now, lowest track first: the visitor is told each keyed
    // animation, each layer and whether a layer's animation is not keyed; false (at once) when
    // one of its answers is.
    template <typename Visitor>
    bool WalkPose(Visitor& visit) const;
    // What Apply poses now, into a cleared plan; true when a track plays.
    bool Record(PosePlan& plan);
    // When the plan keys and layers the very animations Record would now, gives its layers
    // the times and weights of now (making it what Record would make) and is true; otherwise
    // false, the plan unchanged.
    bool Refresh(PosePlan& plan) const;
    // Refresh for a plan of entry layers, in the case that keeps it one: each playing entry
    // fades from nothing and plays its layer's animation.
    bool RefreshEntryLayers(PosePlan& plan) const;
    // An entry that poses: not held back by its delay.
    static bool Plays(const TrackEntry* entry) { return entry && !(entry->delay > 0.0f); }

    AnimationStateData data_;
    // The tracks' current entries, kept in the state itself while there are few (a frame asks
    // for them often, and one line fewer to fetch is what such a question costs).
    InlineList<TrackEntry*, 4> tracks_;
    std::vector<std::unique_ptr<TrackEntry>> entries_;  // every entry not yet disposed
    // Disposed entries are freed two updates later, so a pointer taken in a frame outlives it.
    std::vector<std::unique_ptr<TrackEntry>> retired_;
    std::vector<std::unique_ptr<TrackEntry>> retiredEarlier_;
    bool holdsRetired_ = false;  // either list holds an entry
    std::vector<Queued> queue_;
    std::vector<PosePlan::Reset> pendingReset_;
    PosePlan plan_;  // reused for each recording
    bool draining_ = false;
    Event<TrackEntry&, const SkeletonEvent&>* relayedAnimationEvent_ = nullptr;
    Event<TrackEntry&>* relayedComplete_ = nullptr;
};

}  // namespace platform
