#include "platform/assert/Assert.h"
#include "platform/skeleton/AnimationState.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/log/Log.h"

namespace platform {
namespace {

// The start of the cycle of `length` that `time` lies in (base <= time < base + length), when
// it is exact: whole cycles times a float length are exact in double below 2^29 cycles, and a
// quotient rounded to the wrong whole number is caught. False otherwise (callers fall back to
// fmod or to searching).
bool CycleStart(double time, float length, double& base) {
    const double span = length;
    const double cycles = time / span;
    if (!(cycles >= 0.0 && cycles < 536870912.0)) return false;
    base = static_cast<double>(static_cast<std::int64_t>(cycles)) * span;  // floor: not negative
    return base <= time && time < base + span;
}

// The greatest float below `time` (so a float f is below `time` exactly when f <= it); NaN
// when none is (time -inf or NaN).
float GreatestFloatBelow(double time) {
    float f = static_cast<float>(time);  // the nearest: it or the float under it is the one
    if (!(static_cast<double>(f) < time) && f > -std::numeric_limits<float>::infinity()) {
        // The next float down (as nextafter gives, without its call): from +0 or -0 the
        // smallest negative one; otherwise one step of the magnitude's bits.
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
        f = f == 0.0f ? -std::numeric_limits<float>::denorm_min() : std::bit_cast<float>(f > 0.0f ? bits - 1 : bits + 1);
    }
    return static_cast<double>(f) < time ? f : std::numeric_limits<float>::quiet_NaN();
}

// More cycles than this in one update means a broken time scale; the rest are skipped rather
// than delivering millions of callbacks.
constexpr double kMaxCyclesPerUpdate = 100000.0;
}  // namespace

// ---- AnimationStateData

AnimationStateData::AnimationStateData(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    defaultMix = data_->defaultMix();
    for (const SkeletonData::Mix& mix : data_->mixes())
        SetMix(data_->FindAnimation(mix.from), data_->FindAnimation(mix.to), mix.duration);
}

bool AnimationStateData::SetMix(std::string_view from, std::string_view to, float duration) {
    const Animation* a = data_->FindAnimation(from);
    const Animation* b = data_->FindAnimation(to);
    if (!a || !b) {
        Log::Warning("skeleton", "mix %.*s -> %.*s: no such animation in skeleton '%s'", (int)from.size(), from.data(),
                     (int)to.size(), to.data(), data_->name().c_str());
        return false;
    }
    SetMix(a, b, duration);
    return true;
}

void AnimationStateData::SetMix(const Animation* from, const Animation* to, float duration) {
    for (Pair& p : pairs_)
        if (p.from == from && p.to == to) {
            p.duration = duration;
            return;
        }
    pairs_.push_back({from, to, duration});
}

float AnimationStateData::GetMix(const Animation* from, const Animation* to) const {
    for (const Pair& p : pairs_)
        if (p.from == from && p.to == to) return p.duration;
    return defaultMix;
}

// ---- TrackEntry

TrackEntry::TrackEntry(const Animation* animation, int trackIndex, bool loop_)
    : loop(loop_), animationEnd(animation->duration()), animation_(animation), trackIndex_(trackIndex) {}

void TrackEntry::SetTrackTime(float time) {
    trackTime_ = time;
    deliveredTo_ = time;
    firstStep_ = true;
    dueBelow_ = std::numeric_limits<float>::quiet_NaN();
}

float TrackEntry::WrappedTime(float length) const {
    // The time past its cycle's start is exact, so it is the remainder fmod gives.
    if (double base; CycleStart(trackTime_, length, base)) {
        wrapBase_ = base;
        wrapLength_ = length;
        return static_cast<float>(trackTime_ - base);
    }
    return std::fmod(trackTime_, length);
}

// ---- AnimationState

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

AnimationState::~AnimationState() = default;

const Animation* AnimationState::Find(std::string_view name) const {
    const Animation* animation = skeletonData().FindAnimation(name);
    if (!animation)
        Log::Warning("skeleton", "skeleton '%s' has no animation '%.*s'", skeletonData().name().c_str(),
                     (int)name.size(), name.data());
    return animation;
}

TrackEntry* AnimationState::ExpandTo(int trackIndex) {
    if (trackIndex >= static_cast<int>(tracks_.size())) tracks_.resize(trackIndex + 1, nullptr);
    return tracks_[trackIndex];
}

TrackEntry* AnimationState::NewEntry(int trackIndex, const Animation* animation, bool loop, const TrackEntry* last) {
    entries_.push_back(std::unique_ptr<TrackEntry>(new TrackEntry(animation, trackIndex, loop)));
    TrackEntry* entry = entries_.back().get();
    entry->mixDuration = last ? data_.GetMix(last->animation_, animation) : 0.0f;
    return entry;
}

void AnimationState::Push(Kind kind, TrackEntry* entry, const SkeletonEvent* event) {
    queue_.push_back({kind, entry, event});
}

void AnimationState::EndEntry(TrackEntry* entry) {
    // Its bone properties return to the setup pose (or to the lower tracks' pose) at the next
    // Apply, unless something still playing keys them again.
    for (const BoneTimeline& t : entry->animation_->timelines()) pendingReset_.push_back({t.boneIndex, t.type});
    if (draining_) entry->silenced_ = true;
    Push(Kind::End, entry);  // delivering End delivers its Dispose right after
}

void AnimationState::DisposeQueue(TrackEntry* entry) {
    TrackEntry* next = entry->next_;
    entry->next_ = nullptr;
    while (next) {
        TrackEntry* after = next->next_;
        next->next_ = nullptr;
        Push(Kind::Dispose, next);
        next = after;
    }
}

void AnimationState::SetCurrent(int trackIndex, TrackEntry* entry, bool interrupt) {
    TrackEntry* from = tracks_[trackIndex];
    tracks_[trackIndex] = entry;
    if (from) {
        if (interrupt) Push(Kind::Interrupt, from);
        from->next_ = nullptr;
        // Only one entry fades out at a time: an older fade ends now.
        if (from->mixingFrom_) {
            EndEntry(from->mixingFrom_);
            from->mixingFrom_ = nullptr;
        }
        if (entry->mixDuration > 0.0f) {
            entry->mixingFrom_ = from;
            entry->mixTime_ = 0.0f;
            const auto& timelines = from->animation_->timelines();
            from->heldMask_ = 0;
            from->held_.clear();
            if (timelines.size() > TrackEntry::kMaskedTimelines) from->held_.assign(timelines.size(), false);
            for (std::size_t i = 0; i < timelines.size(); ++i) {
                if (!entry->animation_->HasTimeline(timelines[i].type, timelines[i].boneIndex)) continue;
                if (i < TrackEntry::kMaskedTimelines) from->heldMask_ |= std::uint64_t{1} << i;
                if (!from->held_.empty()) from->held_[i] = true;
            }
        } else {
            EndEntry(from);
        }
    }
    Push(Kind::Start, entry);
}

TrackEntry* AnimationState::SetAnimation(int trackIndex, std::string_view animationName, bool loop) {
    const Animation* animation = Find(animationName);
    return animation ? SetAnimation(trackIndex, animation, loop) : nullptr;
}

TrackEntry* AnimationState::SetAnimation(int trackIndex, const Animation* animation, bool loop) {
    CONTRACT_ASSERT(trackIndex >= 0 && animation, "a track index of 0 or more and an animation");
    if (trackIndex < 0 || !animation) return nullptr;
    bool interrupt = true;
    TrackEntry* current = ExpandTo(trackIndex);
    if (current) {
        DisposeQueue(current);
        if (!current->stepped_) {
            // Never shown: replaced outright, and the new entry fades in over whatever this one
            // was fading in over.
            tracks_[trackIndex] = current->mixingFrom_;
            current->mixingFrom_ = nullptr;
            Push(Kind::Interrupt, current);
            EndEntry(current);
            current = tracks_[trackIndex];
            interrupt = false;
        }
    }
    TrackEntry* entry = NewEntry(trackIndex, animation, loop, current);
    SetCurrent(trackIndex, entry, interrupt);
    Drain();
    return entry;
}

TrackEntry* AnimationState::AddAnimation(int trackIndex, std::string_view animationName, bool loop, float delay) {
    const Animation* animation = Find(animationName);
    return animation ? AddAnimation(trackIndex, animation, loop, delay) : nullptr;
}

TrackEntry* AnimationState::AddAnimation(int trackIndex, const Animation* animation, bool loop, float delay) {
    CONTRACT_ASSERT(trackIndex >= 0 && animation, "a track index of 0 or more and an animation");
    if (trackIndex < 0 || !animation) return nullptr;
    TrackEntry* last = ExpandTo(trackIndex);
    if (last)
        while (last->next_) last = last->next_;
    TrackEntry* entry = NewEntry(trackIndex, animation, loop, last);
    if (!last) {
        entry->delay = delay;
        SetCurrent(trackIndex, entry, true);
        Drain();
        return entry;
    }
    last->next_ = entry;
    if (delay <= 0.0f) {
        const float length = last->animationEnd - last->animationStart;
        if (length != 0.0f) {
            if (last->loop)
                delay += length * (1.0f + std::floor(last->trackTime_ / length));
            else
                delay += std::max(length, last->trackTime_);
            delay -= data_.GetMix(last->animation_, animation);
        } else {
            delay = last->trackTime_;
        }
    }
    entry->delay = delay;
    return entry;
}

void AnimationState::ClearTrackHeld(int trackIndex) {
    if (trackIndex < 0 || trackIndex >= static_cast<int>(tracks_.size())) return;
    TrackEntry* current = tracks_[trackIndex];
    if (!current) return;
    tracks_[trackIndex] = nullptr;
    EndEntry(current);
    DisposeQueue(current);
    if (TrackEntry* from = current->mixingFrom_) {
        current->mixingFrom_ = nullptr;
        EndEntry(from);
    }
}

void AnimationState::ClearTrack(int trackIndex) {
    ClearTrackHeld(trackIndex);
    Drain();
}

void AnimationState::ClearTracks() {
    for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) ClearTrackHeld(i);
    Drain();
}

namespace {
// An update that refreshes no pose.
struct NoRefresh {
    template <typename Time>
    void Offer(const TrackEntry&, const Time&) {}
    bool Commit() const { return false; }
};
}  // namespace

// Inlined, so that a refresh's few fields stay in registers.
template <typename Refreshing>
[[gnu::always_inline]] inline bool AnimationState::UpdateOffering(float delta, Refreshing& refresh) {
    if (holdsRetired_) ReleaseRetired();
    delta *= timeScale;
    // No callback runs before Drain, so the tracks stay where they are meanwhile.
    TrackEntry* const* const tracks = tracks_.begin();
    const std::size_t trackCount = tracks_.size();
    for (std::size_t i = 0; i < trackCount; ++i) {
        TrackEntry* entry = tracks[i];
        if (!entry) continue;
        if (!StepQuietly(*entry, delta)) {
            UpdateFrom(i, delta);
            return false;
        }
        // It plays (a quiet step is never held back by a delay), at its time of now.
        refresh.Offer(*entry, [entry] { return entry->SteppedAnimationTime(); });
    }
    if (!queue_.empty()) {
        DrainQueue();
        return false;
    }
    return refresh.Commit();
}

void AnimationState::Update(float delta) {
    NoRefresh none;
    UpdateOffering(delta, none);
}

bool AnimationState::UpdateAndRefresh(float delta, Skeleton& skeleton) {
    // Quiet steps add no resets and leave the skeleton alone, so what DeferApply would find
    // after them is what is found here.
    PosePlan* pending = pendingReset_.empty() ? skeleton.PendingPlan() : nullptr;
    EntryLayerRefresh refresh(pending && pending->entryLayers ? pending : nullptr);
    return UpdateOffering(delta, refresh);
}

void AnimationState::UpdateFrom(std::size_t first, float delta) {
    UpdateTrack(static_cast<int>(first), delta);
    for (std::size_t i = first + 1; i < tracks_.size(); ++i)
        if (TrackEntry* entry = tracks_[i]; entry && !StepQuietly(*entry, delta)) UpdateTrack(static_cast<int>(i), delta);
    Drain();
}

void AnimationState::ReleaseRetired() {
    retiredEarlier_.clear();
    std::swap(retired_, retiredEarlier_);
    holdsRetired_ = !retiredEarlier_.empty();
}

// Most updates stay short of the entry's next event or completion: nothing to queue then.
inline bool AnimationState::Quiet(const TrackEntry& entry, float to) {
    return to >= entry.deliveredTo_ && to <= entry.dueBelow_ &&
           entry.animationStart == entry.dueStart_ && entry.animationEnd == entry.dueEnd_ &&
           entry.loop == entry.dueLoop_;
}

inline void AnimationState::Deliver(TrackEntry& entry, float to) {
    if (Quiet(entry, to)) {
        entry.deliveredTo_ = to;
        return;
    }
    DeliverCrossed(entry, to);
}

// UpdateTrack for the common update of an entry that fades from nothing, waits for nothing,
// has nothing queued, does not end and crosses no event or completion: true when it was one.
inline bool AnimationState::StepQuietly(TrackEntry& entry, float delta) {
    if (entry.mixingFrom_ || entry.delay > 0.0f || entry.next_) return false;
    const float target = entry.trackTime_ + delta * entry.timeScale;
    if (target >= entry.trackEnd || !Quiet(entry, target)) return false;
    entry.stepped_ = true;
    entry.deliveredTo_ = target;
    entry.trackTime_ = target;
    return true;
}

void AnimationState::AdvanceMix(TrackEntry* entry, float delta) {
    TrackEntry* from = entry->mixingFrom_;
    if (!from) return;
    from->trackTime_ += delta * from->timeScale;
    entry->mixTime_ += delta;
    if (entry->mixTime_ >= entry->mixDuration) {
        entry->mixingFrom_ = nullptr;
        EndEntry(from);
    }
}

void AnimationState::UpdateTrack(int trackIndex, float delta) {
    TrackEntry* entry = tracks_[trackIndex];
    AdvanceMix(entry, delta);
    float remaining = delta;  // state seconds still to play on this track
    if (entry->delay > 0.0f) {
        entry->delay -= remaining * entry->timeScale;
        if (entry->delay > 0.0f) return;
        remaining = entry->timeScale > 0.0f ? -entry->delay / entry->timeScale : 0.0f;
        entry->delay = 0.0f;
    }
    for (;;) {
        entry->stepped_ = true;
        const float target = entry->trackTime_ + remaining * entry->timeScale;
        TrackEntry* next = entry->next_;
        if (next && target >= next->delay) {
            // The queued entry takes over at its start time; the time left carries into it.
            const float stop = std::max(next->delay, entry->trackTime_);
            Deliver(*entry, stop);
            const float used = entry->timeScale > 0.0f ? (stop - entry->trackTime_) / entry->timeScale : 0.0f;
            entry->trackTime_ = stop;
            remaining = std::max(0.0f, remaining - used);
            next->delay = 0.0f;
            SetCurrent(trackIndex, next, true);
            entry = next;
            AdvanceMix(entry, remaining);
            continue;
        }
        if (target >= entry->trackEnd) {
            Deliver(*entry, entry->trackEnd);
            entry->trackTime_ = entry->trackEnd;
            ClearTrackHeld(trackIndex);
            return;
        }
        Deliver(*entry, target);
        entry->trackTime_ = target;
        return;
    }
}

// Queues the events and completions between the entry's delivered time and `to` (track
// times), in time order: per cycle, the events up to and at its end, then its completion.
void AnimationState::DeliverCrossed(TrackEntry& entry, float to) {
    const float from = entry.deliveredTo_;
    const bool inclusive = entry.firstStep_;
    if (to < from || (!inclusive && to == from)) {
        entry.deliveredTo_ = std::max(from, to);
        return;
    }
    const float start = entry.animationStart, end = entry.animationEnd;
    auto crossed = [&](double t) { return (inclusive ? t >= from : t > from) && t <= to; };
    const float length = end - start;
    const std::vector<SkeletonEvent>& events = entry.animation_->events();

    if (length <= 0.0f) {
        // Nothing to play through: one pass per update that moves (a loop), or once.
        if (inclusive || (entry.loop && to > from)) {
            for (const SkeletonEvent& e : events)
                if (e.time == start) Push(Kind::Event, &entry, &e);
            Push(Kind::Complete, &entry);
        }
    } else if (!entry.loop) {
        for (const SkeletonEvent& e : events)
            if (e.time >= start && e.time <= end && crossed(e.time - start)) Push(Kind::Event, &entry, &e);
        if (crossed(length)) Push(Kind::Complete, &entry);
    } else {
        double firstCycle = std::floor(from / (double)length);
        const double lastCycle = std::floor(to / (double)length);
        if (lastCycle - firstCycle > kMaxCyclesPerUpdate) {
            Log::Warning("skeleton", "animation '%s' passed %.0f cycles in one update; only the last is delivered",
                         entry.animation_->name().c_str(), lastCycle - firstCycle);
            firstCycle = lastCycle - 1.0;
        }
        for (double cycle = firstCycle; cycle <= lastCycle; cycle += 1.0) {
            const double base = cycle * length;
            for (const SkeletonEvent& e : events)
                if (e.time >= start && e.time <= end && crossed(base + (e.time - start))) Push(Kind::Event, &entry, &e);
            if (crossed(base + length)) Push(Kind::Complete, &entry);
        }
    }
    entry.deliveredTo_ = to;
    entry.firstStep_ = false;
    entry.dueBelow_ = GreatestFloatBelow(NextDue(entry, to, entry.dueBase_));
    entry.dueStart_ = start;
    entry.dueEnd_ = end;
    entry.dueLoop_ = entry.loop;
}

// After `after` (not inclusive), Deliver queues exactly the event and completion times t with
// after < t <= to, computed as below, so none is queued while `to` stays short of the first.
double AnimationState::NextDue(const TrackEntry& entry, float after, double& cycleStart) {
    const float start = entry.animationStart, end = entry.animationEnd;
    const float length = end - start;
    if (!(length > 0.0f)) return after;
    const std::vector<SkeletonEvent>& events = entry.animation_->events();
    // Events are in time order, so the first one past `after` is the earliest.
    if (!entry.loop) {
        for (const SkeletonEvent& e : events)
            if (e.time >= start && e.time <= end && static_cast<double>(e.time - start) > after) return e.time - start;
        return static_cast<double>(length) > after ? static_cast<double>(length)
                                                   : std::numeric_limits<double>::infinity();
    }
    // Within the cycle `after` lies in (exact below 2^29 cycles): earlier cycles' times are
    // all at or before it, and this cycle's completion is after it.
    double base;
    if (!CycleStart(after, length, base)) return after;
    cycleStart = base;
    for (const SkeletonEvent& e : events) {
        if (!(e.time >= start && e.time <= end)) continue;
        const double t = base + (e.time - start);
        if (t > after) return t;
    }
    return base + length;
}

template <typename Visitor>
bool AnimationState::WalkPose(Visitor& visit) const {
    TrackEntry* const* const tracks = tracks_.begin();
    const std::size_t trackCount = tracks_.size();
    for (std::size_t t = 0; t < trackCount; ++t) {
        const TrackEntry* entry = tracks[t];
        // An entry held back by its delay keys and poses nothing, nor does what it fades from.
        if (!Plays(entry)) continue;
        if (!visit.Keyed(entry->animation_)) return false;
        float alpha = entry->alpha;
        if (const TrackEntry* from = entry->mixingFrom_) {
            for (const TrackEntry* e = from; e && !(e->delay > 0.0f); e = e->mixingFrom_)
                if (!visit.Keyed(e->animation_)) return false;
            if (from->delay > 0.0f) visit.UnkeyedLayer();
            const float mix = entry->mixDuration > 0.0f ? std::min(1.0f, entry->mixTime_ / entry->mixDuration) : 1.0f;
            const std::size_t count = from->animation_->timelines().size();
            int heldFrom = -1;
            if (count > TrackEntry::kMaskedTimelines && !visit.HeldMarks(*from, count, heldFrom)) return false;
            if (!visit.Layer({from->animation_, from->AnimationTime(), from->alpha * (1.0f - mix), from->alpha * 1.0f,
                              heldFrom, from->heldMask_}))
                return false;
            alpha *= mix;
        }
        if (!visit.Layer({entry->animation_, entry->AnimationTime(), alpha, alpha, -1, 0})) return false;
    }
    return true;
}

bool AnimationState::Record(PosePlan& plan) {
    plan.Clear();
    // Properties that something keys start from the setup pose, so every track blends from
    // the pose below it; those of entries that left return there for good.
    if (!pendingReset_.empty()) std::swap(plan.resets, pendingReset_);
    struct Recorder {
        PosePlan& plan;
        bool Keyed(const Animation* animation) {
            plan.keyed.push_back(animation);
            return true;
        }
        void UnkeyedLayer() { plan.layersKeyed = false; }
        bool HeldMarks(const TrackEntry& from, std::size_t count, int& heldFrom) {
            heldFrom = static_cast<int>(plan.held.size());
            for (std::size_t i = 0; i < count; ++i) plan.held.push_back(from.IsHeld(i) ? 1 : 0);
            return true;
        }
        bool Layer(const PosePlan::Layer& layer) {
            plan.layers.push_back(layer);
            return true;
        }
    } recorder{plan};
    WalkPose(recorder);
    // Layers other than the entries' own are those of entries fading out.
    plan.entryLayers = true;
    for (const TrackEntry* entry : tracks_)
        if (Plays(entry) && entry->mixingFrom_) plan.entryLayers = false;
    return !plan.layers.empty();
}

bool AnimationState::RefreshEntryLayers(PosePlan& plan) const {
    // The walk of WalkPose, which here keys and layers each playing entry's animation alone.
    EntryLayerRefresh refresh(&plan);
    TrackEntry* const* const tracks = tracks_.begin();
    const std::size_t trackCount = tracks_.size();
    for (std::size_t t = 0; t < trackCount; ++t)
        if (const TrackEntry* entry = tracks[t]; Plays(entry))
            refresh.Offer(*entry, [entry] { return entry->AnimationTime(); });
    return refresh.Commit();
}

bool AnimationState::Refresh(PosePlan& plan) const {
    constexpr std::size_t kMaxLayers = 4;
    if (!plan.held.empty() || plan.layers.size() > kMaxLayers) return false;
    struct Matcher {
        explicit Matcher(const PosePlan& p) : plan(p) {}
        const PosePlan& plan;
        std::size_t keyed = 0, layers = 0;
        bool layersKeyed = true;
        PosePlan::Layer now[kMaxLayers];  // the first `layers` are set
        bool Keyed(const Animation* animation) {
            return keyed < plan.keyed.size() && plan.keyed[keyed++] == animation;
        }
        void UnkeyedLayer() { layersKeyed = false; }
        bool HeldMarks(const TrackEntry&, std::size_t, int&) { return false; }
        bool Layer(const PosePlan::Layer& layer) {
            if (layers == plan.layers.size() || plan.layers[layers].animation != layer.animation) return false;
            now[layers++] = layer;
            return true;
        }
    } matcher(plan);
    if (!WalkPose(matcher) || matcher.keyed != plan.keyed.size() || matcher.layers != plan.layers.size()) return false;
    std::copy(matcher.now, matcher.now + matcher.layers, plan.layers.begin());
    plan.layersKeyed = matcher.layersKeyed;
    return true;
}

bool AnimationState::Apply(Skeleton& skeleton) {
    const bool applied = Record(plan_);
    skeleton.ApplyPose(plan_);
    return applied;
}

bool AnimationState::DeferApply(Skeleton& skeleton) {
    // Most frames the tracks play what they played at the last one, which waits unread: that
    // plan only takes the new times and weights.
    if (pendingReset_.empty())
        if (PosePlan* pending = skeleton.PendingPlan();
            pending && (pending->entryLayers ? RefreshEntryLayers(*pending) : Refresh(*pending)))
            return !pending->layers.empty();
    const bool applied = Record(skeleton.PlanToRecord());
    skeleton.DeferRecordedPose();
    return applied;
}

void AnimationState::Retire(TrackEntry* entry) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].get() != entry) continue;
        retired_.push_back(std::move(entries_[i]));
        holdsRetired_ = true;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void AnimationState::DrainQueue() {
    if (draining_) return;  // the outer drain reaches what handlers queue
    draining_ = true;
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        const Queued q = queue_[i];
        TrackEntry& e = *q.entry;
        switch (q.kind) {
            case Kind::Start:
                e.Start.Emit(e);
                Start.Emit(e);
                break;
            case Kind::Interrupt:
                e.Interrupt.Emit(e);
                Interrupt.Emit(e);
                break;
            case Kind::End:
                e.End.Emit(e);
                End.Emit(e);
                [[fallthrough]];
            case Kind::Dispose:
                e.Dispose.Emit(e);
                Dispose.Emit(e);
                Retire(&e);
                break;
            case Kind::Complete:
                if (e.silenced_) break;
                e.Complete.Emit(e);
                if (relayedComplete_)
                    Complete.EmitAfter([relay = relayedComplete_](TrackEntry& entry) { relay->Emit(entry); }, e);
                else
                    Complete.Emit(e);
                break;
            case Kind::Event:
                if (e.silenced_) break;
                e.AnimationEvent.Emit(e, *q.event);
                if (relayedAnimationEvent_)
                    AnimationEvent.EmitAfter([relay = relayedAnimationEvent_](TrackEntry& entry,
                                                                              const SkeletonEvent& event) { relay->Emit(entry, event); },
                                             e, *q.event);
                else
                    AnimationEvent.Emit(e, *q.event);
                break;
        }
    }
    queue_.clear();
    draining_ = false;
}

}  // namespace platform
