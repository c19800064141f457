// The unit's animation choice and animation events: which track plays what, the stand, run and
// idle sets, the end-of-battle poses, and the sounds the events ask for.
#include "battle/Unit.h"
#include "battle/UnitSteps.h"

#include <algorithm>
#include <cmath>

#include "battle/AssetCache.h"
#include "battle/Game.h"
#include "battle/Team.h"
#include "core/SoundManager.h"
#include "platform/assert/Assert.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/random/Random.h"

using platform::Vector3;

namespace {

// Sound S at a position in a mixer group (nothing for an empty name).
void PlayGroupSound(std::string_view sound, const Vector3& position, float volume, bool onlyIfOnScreen, int priority,
                    SoundManager::MIXER_GROUP group) {
    if (sound.empty()) return;
    SoundManager::PlayRandomSound(sound, position, volume, onlyIfOnScreen, priority, group);
}

}  // namespace

// ---------------------------------------------------------------- animation

void Unit::RefreshAnimationIds() {
    // In the order of the k...List places (Unit.h).
    internedLists_ = {&runAnimations,           &runWhileBlockingAnimations, &standAnimations,
                      &standWhileBlockingAnimations, &attackAnimations,      &attackAnimationsSecondLine,
                      &attackWhileBlockingAnimations, &deathAnimations,      &headShotDeathAnimations,
                      &headShotSpearDeathAnimations, &blockAnimations,       &idleAnimations,
                      &fallAnimations};
    // The fixed lists go in first, so whatever this adds for the unit's kind lands behind them and
    // the k...List places stay valid.
    AddKindAnimationLists(internedLists_);
    // The cached masks and places refer to the old lists, so they are dropped before the ids are
    // rebuilt.
    for (ListMembership& m : membership_) m = {};
    // All or nothing: when the lists outnumber kListKeys the count is 0, and EntryPlaysOneOf
    // searches internedLists_ instead of the short key array.
    listKeyCount_ = internedLists_.size() <= kListKeys ? internedLists_.size() : 0;
    for (std::size_t i = 0; i < listKeyCount_; ++i) listKeys_[i] = internedLists_[i];
    animationIds_.resize(internedLists_.size());
    for (std::size_t i = 0; i < internedLists_.size(); ++i) {
        animationIds_[i].clear();
        // Ids are pushed in the order of the names, so an index found in the ids is also the index
        // of the name. PickFrom depends on this.
        for (const std::string& name : *internedLists_[i]) animationIds_[i].push_back(platform::InternName(name));
    }
}

// Searches the lists once for the given animation and stores the answer for the track: bit j of
// the mask is set when list j contains the id. An animation found in lists 0 and 2 gives the mask
// 5. Later questions about the same entry can then be answered by testing a bit.
std::uint64_t Unit::RefreshMembership(platform::NameId id, int track) const {
    ListMembership& m = membership_[track];
    m = {id, true, 0};
    // The mask has 64 bits, so lists from place 64 on are left out here; EntryPlaysOneOf searches
    // those directly.
    for (std::size_t j = 0; j < animationIds_.size() && j < 64; ++j) {
        auto it = std::find(animationIds_[j].begin(), animationIds_[j].end(), id);
        if (it == animationIds_[j].end()) continue;
        m.lists |= std::uint64_t{1} << j;
        const auto place = static_cast<std::size_t>(it - animationIds_[j].begin());
        // Places are kept for the first kPlaceLists lists, and a place that would reach the
        // kNoPlace marker is not stored. A name listed twice yields its first place.
        if (j < kPlaceLists && place < kNoPlace) m.place[j] = static_cast<std::uint16_t>(place);
    }
    return m.lists;
}

// The list is recognised by its address, not its contents: a copy of an interned list misses the
// loop and is compared name by name at the end.
bool Unit::EntryPlaysOneOf(const platform::TrackEntry* e, int track, const std::vector<std::string>& names) const {
    const std::size_t lists = listKeyCount_ > 0 ? listKeyCount_ : internedLists_.size();
    for (std::size_t i = 0; i < lists; ++i) {
        if ((listKeyCount_ > 0 ? listKeys_[i] : internedLists_[i]) != &names) continue;
        // Masks serve tracks 0 and 1 and the first 64 lists. Shifting a 64-bit value by 64 or more
        // is undefined, so anything beyond is looked up among the ids.
        if (track > 1 || i >= 64) {
            const std::vector<platform::NameId>& ids = animationIds_[i];
            return std::find(ids.begin(), ids.end(), e->animation().nameId()) != ids.end();
        }
        return (MembershipOf(e, track) >> i) & 1u;
    }
    return std::find(names.begin(), names.end(), e->animation().name()) != names.end();
}

bool Unit::EntryPlaysAttack(const platform::TrackEntry* e) const {
    // Interned, the three lists sit at fixed places, so one mask answers for all three.
    if (listKeyCount_ > kAttackWhileBlockingList) {
        // The attack lists sit at places 4, 5 and 6 in RefreshAnimationIds, which makes this mask
        // 16 + 32 + 64 = 112.
        constexpr std::uint64_t attack = (std::uint64_t{1} << kAttackList) | (std::uint64_t{1} << kAttackSecondLineList) |
                                         (std::uint64_t{1} << kAttackWhileBlockingList);
        return (MembershipOf(e, 0) & attack) != 0;
    }
    return EntryPlaysOneOf(e, 0, attackAnimations) || EntryPlaysOneOf(e, 0, attackAnimationsSecondLine) ||
           EntryPlaysOneOf(e, 0, attackWhileBlockingAnimations);
}

bool Unit::TrackPlays(int track, std::string_view name) const {
    platform::TrackEntry* e = Current(track);
    return e && e->animation().name() == name;
}

// Returns a reference, so an empty list needs a string that outlives the call; callers must handle
// that empty name. The index relies on Range leaving out its upper bound: three names give 0 to 2.
const std::string& Unit::RandomOf(const std::vector<std::string>& names) {
    static const std::string none;
    if (names.empty()) return none;
    return names[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(names.size())))];
}

// Starts an animation on a track at once, or queues it behind the current one with playAfter. A
// null result does not mean failure alone: it also comes back when the track was cleared or the
// request was already met, so callers can use a non-null entry as the sign of a fresh start.
platform::TrackEntry* Unit::PlayAnimation(std::string_view animation, bool loop, float timeScale, int track,
                                          bool playAfter) {
    CONTRACT_ASSERT(track >= 0, "an animation track of 0 or more");
    if (track < 0) return nullptr;
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (!sa || !sa->state()) return nullptr;
    platform::AnimationState& state = *sa->state();
    platform::TrackEntry* current = state.GetCurrent(track);
    if (!playAfter) {
        // An empty name stops the track here, while in the queued case below it changes nothing.
        if (animation.empty()) {
            state.ClearTrack(track);
            return nullptr;
        }
        // Repeated calls must not restart a running animation. The speed counts as part of the
        // match but the loop flag does not: asking for the same name at 1.2 instead of 1.0 starts
        // it over, asking for a different loop setting does nothing.
        if (current && current->animation().name() == animation && current->timeScale == timeScale) return nullptr;
        platform::TrackEntry* entry = state.SetAnimation(track, animation, loop);
        if (entry) entry->timeScale = timeScale;
        return entry;
    }
    if (animation.empty()) return nullptr;
    // Looks at the entry directly behind the current one, which keeps a call made every frame from
    // piling up copies.
    if (current && current->next() && current->next()->animation().name() == animation) return nullptr;
    platform::TrackEntry* entry = state.AddAnimation(track, animation, loop, 0.0f);
    if (entry) entry->timeScale = timeScale;
    return entry;
}

bool Unit::IsRunning() {
    const platform::TrackEntry* e = Current(0);
    return e && EntryPlaysRun(e);
}

bool Unit::IsInStandAnimation() {
    const platform::TrackEntry* e = Current(0);
    return e && EntryPlaysList(e, 0, standAnimations, kStandList);
}

bool Unit::IsInUnitSelectAnimation() {
    platform::TrackEntry* e = Current(0);
    // The last tenth no longer counts: with an end at 2.0 seconds this turns false from 1.8 on.
    return e && e->animation().name() == unitSelectedAnimation && e->AnimationTime() < 0.9f * e->animationEnd;
}

bool Unit::IsInIdle() {
    platform::TrackEntry* e = Current(0);
    // A one-shot idle counts as over at 95 percent of its length, at 1.9 of 2.0 seconds; a looping
    // one counts for as long as it is on the body.
    return e && EntryPlaysList(e, 0, idleAnimations, kIdleList) && (e->AnimationTime() < 0.95f * e->animationEnd || e->loop);
}

bool Unit::IsGiantWithGroundSlam() const {
    return type == Type::GIANT || type == Type::GIANT_BOSS || IsGiantLeader();
}

bool Unit::IsGiantLeader() const { return type == Type::GIANT_LEADER || type == Type::THANOS_LEADER; }

void Unit::GroundSlam() {
    PlaySound("GiantThump", 0.6f, false, 100, "DUCK1");
    // The dust lands where the club or foot meets the ground: ahead of the unit by the reach of
    // the swing, the bigger giants reaching further.
    const float c = type == Type::GIANT_BOSS ? 1.9f : (IsGiantLeader() ? 1.7f : 1.0f);
    // Stays 0 for any other swing or an empty body track, which puts the dust at the unit's own x.
    // With a facing of 1, a GIANT_BOSS in Giant-Attack2 gets 2.2 * 1.9 = 4.18. The stomp is not
    // scaled by c.
    float offset = 0.0f;
    if (platform::TrackEntry* e = Current(0)) {
        const std::string& swing = e->animation().name();
        if (swing == "Giant-Attack")
            offset = directionFacing * 1.8f * c;
        else if (swing == "Giant-Attack2")
            offset = directionFacing * 2.2f * c;
        else if (swing == "Giant-Stomp")
            offset = directionFacing * 0.7f;
    }
    platform::GameObject* effect = AssetCache::GetEffect("GroundSlam");
    if (!effect) return;
    const Vector3 p = transform()->position();
    effect->transform()->SetPosition({p.x + offset, p.y, p.y});
}

void Unit::OnAnimationEvent(platform::TrackEntry&, const platform::SkeletonEvent& e) {
    // Interned once on the first event, so later events compare ids instead of strings. The two
    // spellings of hit are separate names and need an id each.
    static const platform::NameId kHit = platform::InternName("Hit"), kHitLower = platform::InternName("hit"),
                                  kCast = platform::InternName("Cast"), kMine = platform::InternName("Mine"),
                                  kSound = platform::InternName("Sound");
    // Events made in code rather than read from data carry no id: interned here.
    const platform::NameId name = e.nameId() != 0 ? e.nameId() : platform::InternName(e.name());
    if (name == kHit || name == kHitLower || name == kCast) {
        if (IsGiantWithGroundSlam()) GroundSlam();
        Hit();
    } else if (name == kMine) {
        Mine();
    } else if (name == kSound) {
        if (e.stringValue.empty()) return;
        // The name without line breaks; copied only when it has any.
        std::string_view sound = e.stringValue;
        // Declared outside the branch because the view may point into it until the sound is
        // played.
        std::string cleaned;
        if (sound.find_first_of("\n\r") != std::string_view::npos) {
            for (char c : sound)
                if (c != '\n' && c != '\r') cleaned += c;
            sound = cleaned;
        }
        // Zero is taken as no volume given, so an event cannot ask for silence this way.
        const float volume = e.floatValue == 0.0f ? 1.0f : e.floatValue;
        // The groups by value: these sounds come many times a second.
        using Group = SoundManager::MIXER_GROUP;
        const Vector3 at = transform()->position();
        // Giants sound twice: the heavy footstep here, then the grass step that every unit gets
        // through the common call below.
        if (sound == "Step") {
            if (type == Type::GIANT)
                PlayGroupSound("FootstepGiant", at, volume, false, 255, Group::DUCK3);
            else if (type == Type::GIANT_BOSS || IsGiantLeader())
                PlayGroupSound("FootstepBossGiant", at, volume, false, 255, Group::DUCK1);
            sound = "FootstepGrass";
        }
        PlayGroupSound(sound, at, volume, false, 200, Group::DUCK2);
    }
}

void Unit::PlaySoundAt(std::string_view sound, const platform::Vector3& position, float volume, bool onlyIfOnScreen,
                       int priority, std::string_view mixerGroup) {
    if (sound.empty()) return;
    PlayGroupSound(sound, position, volume, onlyIfOnScreen, priority, SoundManager::MixerGroupFromName(mixerGroup));
}

void Unit::PlaySound(std::string_view sound, float volume, bool onlyIfOnScreen, int priority,
                     std::string_view mixerGroup) const {
    PlaySoundAt(sound, transform()->position(), volume, onlyIfOnScreen, priority, mixerGroup);
}

// ---------------------------------------------------------------- frame and physics steps

const std::string& Unit::PickFrom(const std::vector<std::string>& plain, const std::vector<std::string>& blocking,
                                  std::size_t plainAt, std::size_t blockingAt, bool* playing) {
    // The blocking set is optional: a unit that blocks but has none uses its plain set.
    const bool useBlocking = !blocking.empty() && IsBlocking();
    const std::vector<std::string>& names = useBlocking ? blocking : plain;
    if (playing) *playing = false;
    // Keep the one that plays, so a set of several names does not restart every frame.
    if (platform::TrackEntry* e = Current(0)) {
        const std::size_t at = useBlocking ? blockingAt : plainAt;
        if (at < kPlaceLists && IsInternedAt(at, names)) {
            // The body's mask says whether it plays one of the list, and the place which.
            if (!((MembershipOf(e, 0) >> at) & 1u)) return RandomOf(names);
            // A place that is missing or past the end of the names falls through to the searches
            // below.
            const std::size_t place = membership_[0].place[at];
            if (place < names.size()) {
                if (playing) *playing = true;
                return names[place];
            }
        }
        // Null when the list has no interned ids; the names themselves are then compared.
        const std::vector<platform::NameId>* ids =
            at < listKeyCount_ && listKeys_[at] == &names ? &animationIds_[at] : AnimationIdsOf(names);
        if (ids) {
            auto it = std::find(ids->begin(), ids->end(), e->animation().nameId());
            if (it != ids->end()) {
                if (playing) *playing = true;
                return names[static_cast<std::size_t>(it - ids->begin())];
            }
        } else {
            auto it = std::find(names.begin(), names.end(), e->animation().name());
            if (it != names.end()) {
                if (playing) *playing = true;
                return *it;
            }
        }
    }
    // Reached when the body track is empty or plays something outside the set. An empty set gives
    // the empty name, with playing left false.
    return RandomOf(names);
}

const std::string& Unit::RunAnimationName(bool* playing) {
    return PickFrom(runAnimations, runWhileBlockingAnimations, kRunList, kRunWhileBlockingList, playing);
}

const std::string& Unit::StandAnimationName(bool* playing) {
    return PickFrom(standAnimations, standWhileBlockingAnimations, kStandList, kStandWhileBlockingList, playing);
}

void Unit::PlayLoopOnBody(const std::string& name, bool playing, float timeScale) {
    // Without this, the empty name of an empty set would make PlayAnimation clear the body track.
    if (name.empty()) return;
    // Playing: the body's entry is of that name (same interned id), so PlayAnimation would
    // leave it alone exactly when it runs at that speed.
    if (playing)
        if (const platform::TrackEntry* e = Current(0); e && e->timeScale == timeScale) return;
    PlayAnimation(name, true, timeScale, 0, false);
}

void Unit::PlayStand() {
    bool playing = false;
    const std::string& stand = StandAnimationName(&playing);
    PlayLoopOnBody(stand, playing, 1.0f);
}

// PlayAnimation returns null when the loop already runs at this speed, so repeated calls do not
// make the phase jump.
void Unit::PlayLoopAtRandomTime(const std::string& animation, float timeScale) {
    // An empty name would otherwise clear the body track.
    if (animation.empty()) return;
    // A random phase, so that a crowd does not move in step.
    if (platform::TrackEntry* e = PlayAnimation(animation, true, timeScale, 0, false))
        e->SetTrackTime(platform::Random::Range(0.0f, 1.0f));
}

bool Unit::EndOfGameAnimationUpdate() { return EndOfGameStep(); }

void Unit::MaybePlayIdle() {
    if (idleAnimations.empty() || !team || !team->enemyTeam) return;
    Unit* front = team->enemyTeam->mostForwardUnit.get();
    // The gap is counted from the last idle that was started. A lost roll or a near enemy below
    // does not renew it, so the next call tries again.
    if (!front || Now() - lastIdleAnimationPlayTime <= idleAnimationGapTime) return;
    // Rolled on each call once the gap has passed, so how often idles appear also depends on how
    // often this is called. A chance of 0 never passes.
    if (platform::Random::value() >= idleAnimationChance) return;
    // Only while the enemy is far away: nobody looks around with a sword at his throat.
    if (std::fabs(front->transform()->position().x - transform()->position().x) <= 12.0f) return;
    // With no gap the idle loops; otherwise it plays through once.
    PlayAnimation(RandomOf(idleAnimations), idleAnimationGapTime == 0.0f, 1.0f, 0, false);
    lastIdleAnimationPlayTime = Now();
}
