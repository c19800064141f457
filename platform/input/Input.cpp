/*
 * Turns injected key, pointer, touch and text events into state that is read frame by frame. Key,
 * pointer and touch events are queued with the next frame's number, and nothing changes until a
 * state query calls Sync, which once per frame applies the due events in order and then works out
 * every touch's phase. Mouse buttons are stored as key codes, and finger 0 can feed mouse events
 * into the same queue. The state belongs to the current engine; without one it is thrown away.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace platform {
namespace {

// Events are kept per channel (a key, a mouse button, a finger, the pointer position) and
// applied in injection order when their frame comes. An edge event waits until the frame
// after its channel's previous edge, so each edge is seen for one whole frame.
enum class EventKind { KeyDown, KeyUp, PointerMove, TouchBegan, TouchMoved, TouchEnded, TouchCanceled };

// Channels share one int, so their ranges must stay apart: key codes run from 0 to Mouse2 = 325,
// the pointer takes -1, and finger 3 becomes 1048576 + 3 = 1048579.
constexpr int kPointerChannel = -1;
constexpr int kFingerChannelBase = 1 << 20;

struct PendingEvent {
    EventKind kind;
    int channel;          // key code, or kFingerChannelBase + finger, or kPointerChannel
    Vector2 position;
    std::int64_t frame;   // the first frame that may see it
};

// Edges are frame numbers rather than flags, so nothing has to clear them: downFrame = 7 answers
// GetKeyDown in frame 7 and no longer matches in frame 8. -1 means no such edge yet.
struct ButtonState {
    bool held = false;
    std::int64_t downFrame = -1;
    std::int64_t upFrame = -1;
};

struct TouchState {
    Touch touch;
    std::int64_t beganFrame = -1;
    std::int64_t movedFrame = -1;
    std::int64_t endedFrame = -1;  // -1 while the finger is down
    bool canceled = false;
    double lastChange = 0;
};

// Per engine, so every fresh engine (each test) starts with no keys held and no touches.
struct InputState final : EngineService {
    std::vector<PendingEvent> pending;
    std::map<int, ButtonState> buttons;        // by key code (mouse buttons are Mouse0..2)
    std::map<int, std::int64_t> lastEdgeFrame;  // by channel
    std::vector<TouchState> touches;           // order of first contact
    Vector2 mousePosition;
    std::int64_t syncedFrame = -1;
    bool simulateMouse = true;
    std::string typed;          // injected, for the next frame
    std::string inputString;    // this frame's
};

InputState& state() {
    if (Engine* e = Engine::Current()) return e->Service<InputState>();
    // Without an engine there are no frames: events go nowhere and nothing is held.
    static InputState idle;
    // Wiped on every call, so nothing written to the idle state can be read back later.
    idle = InputState{};
    return idle;
}

bool IsEdge(EventKind k) {
    return k == EventKind::KeyDown || k == EventKind::KeyUp || k == EventKind::TouchBegan ||
           k == EventKind::TouchEnded || k == EventKind::TouchCanceled;
}

TouchState* FindTouch(int finger) {
    for (auto& t : state().touches)
        if (t.touch.fingerId == finger) return &t;
    return nullptr;
}

// `frame` is the frame the event belongs to, `current` the one being synced; they differ when no
// query ran for a while. Marks are stored with `frame`, so a press due in frame 5 but applied in
// frame 9 makes the key held without showing a down edge in 9. Moves and ignored events return
// early, so they never delay the channel's next edge.
void Apply(const PendingEvent& e, std::int64_t frame, std::int64_t current) {
    InputState& s = state();
    const double now = Time::unscaledTimeAsDouble();
    switch (e.kind) {
        case EventKind::KeyDown: {
            ButtonState& b = s.buttons[e.channel];
            if (b.held) return;
            b.held = true;
            b.downFrame = frame;
            break;
        }
        case EventKind::KeyUp: {
            ButtonState& b = s.buttons[e.channel];
            if (!b.held) return;
            b.held = false;
            b.upFrame = frame;
            break;
        }
        case EventKind::PointerMove:
            s.mousePosition = e.position;
            return;
        case EventKind::TouchBegan: {
            const int finger = e.channel - kFingerChannelBase;
            // A finger that begins again without having ended replaces its old entry and joins the
            // back of the order. FindTouch relies on one entry per finger.
            std::erase_if(s.touches, [finger](const TouchState& t) { return t.touch.fingerId == finger; });
            TouchState t;
            t.touch.fingerId = finger;
            t.touch.position = t.touch.rawPosition = e.position;
            t.beganFrame = frame;
            t.lastChange = now;
            s.touches.push_back(t);
            break;
        }
        case EventKind::TouchMoved: {
            TouchState* t = FindTouch(e.channel - kFingerChannelBase);
            if (!t || t->endedFrame >= 0) return;
            // Moves within the current frame add up: x going from 10 to 14 and then 20 gives 4 + 6
            // = 10. A move left over from an earlier frame updates the position only, since its
            // distance is not this frame's movement.
            if (frame == current) {
                if (t->movedFrame != current) t->touch.deltaPosition = Vector2::zero;
                t->touch.deltaPosition += e.position - t->touch.position;
            }
            t->touch.position = e.position;
            t->movedFrame = frame;
            t->touch.deltaTime = static_cast<float>(now - t->lastChange);
            t->lastChange = now;
            return;
        }
        case EventKind::TouchEnded:
        case EventKind::TouchCanceled: {
            TouchState* t = FindTouch(e.channel - kFingerChannelBase);
            if (!t || t->endedFrame >= 0) return;
            if (e.kind == EventKind::TouchEnded) t->touch.position = e.position;
            t->endedFrame = frame;
            t->canceled = e.kind == EventKind::TouchCanceled;
            t->touch.deltaTime = static_cast<float>(now - t->lastChange);
            t->lastChange = now;
            break;
        }
    }
    s.lastEdgeFrame[e.channel] = frame;
}

// Brings the state to the current frame: applies every event whose frame has come.
void Sync() {
    InputState& s = state();
    const std::int64_t current = Time::frameCount();
    if (current == s.syncedFrame) return;
    s.syncedFrame = current;
    // Replaces the old text even when nothing was typed, so text is readable for one frame. The
    // clear is needed because a moved-from string has unspecified content.
    s.inputString = std::move(s.typed);
    s.typed.clear();
    std::erase_if(s.touches, [current](const TouchState& t) { return t.endedFrame >= 0 && t.endedFrame < current; });

    std::vector<PendingEvent> later;
    std::set<int> blocked;  // channels with an event still waiting: later ones keep their order
    for (const PendingEvent& e : s.pending) {
        std::int64_t frame = e.frame;
        // If a key's press and release are both injected in frame 4, both are stamped 5. The press
        // applies in 5; the release becomes max(5, 5 + 1) = 6 and waits for the next frame.
        if (IsEdge(e.kind)) {
            auto edge = s.lastEdgeFrame.find(e.channel);
            if (edge != s.lastEdgeFrame.end()) frame = std::max(frame, edge->second + 1);
        }
        // With an end, a begin and a move queued for one finger, the begin has to wait a frame.
        // The move must wait behind it: applied now, it would find the ended touch and be lost.
        if (frame > current || blocked.count(e.channel)) {
            blocked.insert(e.channel);
            later.push_back(e);
            continue;
        }
        Apply(e, frame, current);
    }
    s.pending = std::move(later);
    // Repeated because a late sync can apply an end whose frame has already passed; that touch
    // must not be listed in this frame.
    std::erase_if(s.touches, [current](const TouchState& t) { return t.endedFrame >= 0 && t.endedFrame < current; });
    for (TouchState& t : s.touches) {
        if (t.movedFrame != current) t.touch.deltaPosition = Vector2::zero;
        // The order of the tests sets the priority: a touch that moved and ended reports Ended,
        // one that began and moved reports Began.
        if (t.endedFrame == current)
            t.touch.phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        else if (t.beganFrame == current)
            t.touch.phase = TouchPhase::Began;
        else if (t.movedFrame == current)
            t.touch.phase = TouchPhase::Moved;
        else
            t.touch.phase = TouchPhase::Stationary;
    }
}

void Push(EventKind kind, int channel, Vector2 position = {}) {
    state().pending.push_back({kind, channel, position, Time::frameCount() + 1});
}

// Syncs first, then looks the code up without inserting it. Null means no event for this code has
// been applied since the start or the last Reset; callers treat that as not held and no edge.
const ButtonState* Button(int code) {
    Sync();
    auto it = state().buttons.find(code);
    return it == state().buttons.end() ? nullptr : &it->second;
}

int MouseCode(int button) { return static_cast<int>(KeyCode::Mouse0) + button; }

bool ValidMouseButton(int button) {
    if (button >= 0 && button <= 2) return true;
    Log::Warning("input", "mouse button %d does not exist (0, 1 or 2)", button);
    return false;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    const ButtonState* b = Button(static_cast<int>(key));
    return b && b->held;
}
bool Input::GetKeyDown(KeyCode key) {
    const ButtonState* b = Button(static_cast<int>(key));
    return b && b->downFrame == Time::frameCount();
}
bool Input::GetKeyUp(KeyCode key) {
    const ButtonState* b = Button(static_cast<int>(key));
    return b && b->upFrame == Time::frameCount();
}
// Mouse buttons count as keys here because they share the map, and so does finger 0 while it
// simulates the mouse.
bool Input::anyKey() {
    Sync();
    for (auto& [code, b] : state().buttons)
        if (b.held) return true;
    return false;
}
bool Input::anyKeyDown() {
    Sync();
    for (auto& [code, b] : state().buttons)
        if (b.downFrame == Time::frameCount()) return true;
    return false;
}

bool Input::GetMouseButton(int button) { return ValidMouseButton(button) && GetKey(static_cast<KeyCode>(MouseCode(button))); }
bool Input::GetMouseButtonDown(int button) {
    return ValidMouseButton(button) && GetKeyDown(static_cast<KeyCode>(MouseCode(button)));
}
bool Input::GetMouseButtonUp(int button) {
    return ValidMouseButton(button) && GetKeyUp(static_cast<KeyCode>(MouseCode(button)));
}
Vector3 Input::mousePosition() {
    Sync();
    return Vector3(state().mousePosition.x, state().mousePosition.y, 0.0f);
}

int Input::touchCount() {
    Sync();
    return static_cast<int>(state().touches.size());
}
Touch Input::GetTouch(int index) {
    Sync();
    if (index < 0 || index >= static_cast<int>(state().touches.size())) {
        Log::Error("input", "GetTouch(%d) with %d touches", index, static_cast<int>(state().touches.size()));
        return {};
    }
    return state().touches[index].touch;
}
std::vector<Touch> Input::touches() {
    Sync();
    std::vector<Touch> out;
    for (auto& t : state().touches) out.push_back(t.touch);
    return out;
}
bool Input::simulateMouseWithTouches() { return state().simulateMouse; }
void Input::SetSimulateMouseWithTouches(bool on) { state().simulateMouse = on; }

// Opposite keys cancel: D with LeftArrow gives 1 - 1 = 0. Two keys for the same side still count
// once. The name is matched with its case and must not be null.
float Input::GetAxisRaw(const char* axis) {
    auto held = [](KeyCode a, KeyCode b) { return GetKey(a) || GetKey(b); };
    if (std::strcmp(axis, "Horizontal") == 0)
        return (held(KeyCode::RightArrow, KeyCode::D) ? 1.0f : 0.0f) - (held(KeyCode::LeftArrow, KeyCode::A) ? 1.0f : 0.0f);
    if (std::strcmp(axis, "Vertical") == 0)
        return (held(KeyCode::UpArrow, KeyCode::W) ? 1.0f : 0.0f) - (held(KeyCode::DownArrow, KeyCode::S) ? 1.0f : 0.0f);
    Log::Error("input", "unknown axis '%s'", axis);
    return 0.0f;
}

void Input::InjectKeyDown(KeyCode key) { Push(EventKind::KeyDown, static_cast<int>(key)); }
void Input::InjectKeyUp(KeyCode key) { Push(EventKind::KeyUp, static_cast<int>(key)); }
void Input::InjectMouseMove(Vector2 position) { Push(EventKind::PointerMove, kPointerChannel, position); }
void Input::InjectMouseButtonDown(int button, Vector2 position) {
    if (!ValidMouseButton(button)) return;
    // The move is not an edge and has its own channel, so it never waits for the button; the
    // position is in place by the frame that shows the press.
    Push(EventKind::PointerMove, kPointerChannel, position);
    Push(EventKind::KeyDown, MouseCode(button));
}
void Input::InjectMouseButtonUp(int button, Vector2 position) {
    if (!ValidMouseButton(button)) return;
    Push(EventKind::PointerMove, kPointerChannel, position);
    Push(EventKind::KeyUp, MouseCode(button));
}
void Input::InjectTouchBegan(Vector2 position, int fingerId) {
    Push(EventKind::TouchBegan, kFingerChannelBase + fingerId, position);
    if (fingerId == 0 && state().simulateMouse) InjectMouseButtonDown(0, position);
}
void Input::InjectTouchMoved(Vector2 position, int fingerId) {
    Push(EventKind::TouchMoved, kFingerChannelBase + fingerId, position);
    if (fingerId == 0 && state().simulateMouse) InjectMouseMove(position);
}
void Input::InjectTouchEnded(Vector2 position, int fingerId) {
    Push(EventKind::TouchEnded, kFingerChannelBase + fingerId, position);
    if (fingerId == 0 && state().simulateMouse) InjectMouseButtonUp(0, position);
}
void Input::InjectTouchCanceled(int fingerId) {
    Push(EventKind::TouchCanceled, kFingerChannelBase + fingerId);
    // A cancel brings no position, so the button is released where the pointer already is.
    if (fingerId == 0 && state().simulateMouse) Push(EventKind::KeyUp, MouseCode(0));
}

void Input::InjectText(std::string_view text) { state().typed += text; }

std::string Input::inputString() {
    Sync();
    return state().inputString;
}

// Held keys vanish without an up edge and touches without a final phase. The mouse simulation
// setting is kept. The -1 makes the next query sync again, even within the same frame.
void Input::Reset() {
    InputState& s = state();
    s.typed.clear();
    s.inputString.clear();
    s.pending.clear();
    s.buttons.clear();
    s.lastEdgeFrame.clear();
    s.touches.clear();
    s.mousePosition = Vector2::zero;
    s.syncedFrame = -1;
}

}  // namespace platform
