/*
 * Plays a text script of timed steps as injected touches, keys and typed text. Parse checks the
 * whole script first and sorts its steps by time; RunDue, called again and again with the current
 * run time, lifts the held fingers that are due and then runs the steps that are due. Names and
 * labels are looked up only when a step runs, so a target need not exist earlier. A target that is
 * not found costs a warning and that one step, and the script goes on.
 */
#include "ScriptedInput.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "platform/app/App.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"

namespace {

constexpr const char* kLog = "input";

// Accepts the text only if strtod uses all of it: "1.5" passes and "1.5s" fails. The output may be
// overwritten even when the result is false.
bool Number(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

std::string Trim(std::string s) {
    // The unsigned char parameter matters: isspace is undefined for negative char values, which
    // bytes outside ASCII can give.
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // base() turns the reverse position into the one just past the last non-space character. Text
    // of blanks alone is already empty here, so nothing more is erased.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// Gives the key for a name in the script, or nullopt for an unknown one. Named keys must match in
// case, while a single letter works in either case.
std::optional<platform::KeyCode> KeyByName(const std::string& name) {
    using platform::KeyCode;
    static const std::pair<const char*, KeyCode> kNamed[] = {
        {"Escape", KeyCode::Escape}, {"Return", KeyCode::Return}, {"Enter", KeyCode::Return},
        {"Space", KeyCode::Space}, {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab},
        {"Delete", KeyCode::Delete}, {"UpArrow", KeyCode::UpArrow}, {"DownArrow", KeyCode::DownArrow},
        {"LeftArrow", KeyCode::LeftArrow}, {"RightArrow", KeyCode::RightArrow},
    };
    for (const auto& [n, k] : kNamed)
        if (name == n) return k;
    // Relies on the letter codes being consecutive: "C" is A + 2. The digits below work the same
    // way from Alpha0.
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'A'));
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'a'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    // A lone "F" has already returned as a letter. "F5" becomes F1 + 4, while "F13" and "F2.5" are
    // refused.
    if (name.size() >= 2 && name[0] == 'F') {
        double n = 0;
        if (Number(name.substr(1), n) && n >= 1 && n <= 12 && n == static_cast<int>(n))
            return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + static_cast<int>(n) - 1);
    }
    return std::nullopt;
}

// The screen point at the centre of a UI object's rect; false when it is not on a canvas.
bool CentreOf(platform::GameObject* go, platform::Vector2& screen) {
    auto* rt = go->GetComponent<platform::RectTransform>();
    // An object without a rect and a rect without a canvas both end in false.
    platform::Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas) return false;
    screen = canvas->CanvasToScreenPoint(rt->canvasRect().center());
    return true;
}

// The active battlefield object with that name (one without a rect), for a tap where it stands.
platform::GameObject* FindWorldObject(const std::string& name) {
    platform::Engine* engine = platform::Engine::Current();
    if (!engine) return nullptr;
    platform::GameObject* found = nullptr;
    for (platform::Scene* scene : engine->scenes().AllScenes())
        for (const auto& go : scene->objects())
            if (!go->IsDestroying() && go->activeInHierarchy() && go->name == name &&
                !go->GetComponent<platform::RectTransform>())
                found = go.get();
    return found;
}

// Its place on the screen through the main camera; false without one or off screen.
bool ScreenPointOf(platform::GameObject* go, platform::Vector2& screen) {
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return false;
    const platform::Vector3 p = cam->WorldToScreenPoint(go->transform()->position());
    // The edges count as on screen: an x equal to the width still passes.
    if (p.x < 0 || p.y < 0 || p.x > static_cast<float>(platform::Screen::width()) ||
        p.y > static_cast<float>(platform::Screen::height()))
        return false;
    screen = {p.x, p.y};
    return true;
}

// The active UI object with that name (the last made, as the topmost on screen), or at that path.
platform::GameObject* FindUiObject(const std::string& name) {
    platform::Engine* engine = platform::Engine::Current();
    if (!engine) return nullptr;
    if (name.find('/') != std::string::npos) {
        // A path must lead to an object with a rect; any other match counts as not found.
        platform::GameObject* go = platform::GameObject::Find(name);
        return go && go->GetComponent<platform::RectTransform>() ? go : nullptr;
    }
    // The loops do not stop at a match, so the last one in scene and object order wins.
    platform::GameObject* found = nullptr;
    for (platform::Scene* scene : engine->scenes().AllScenes())
        for (const auto& go : scene->objects())
            if (!go->IsDestroying() && go->activeInHierarchy() && go->name == name &&
                go->GetComponent<platform::RectTransform>())
                found = go.get();
    return found;
}

// Searches depth first. An enabled Text on the object itself decides its label, even an empty one;
// otherwise the first active child with a non-empty label does.
std::string ShownLabel(platform::GameObject* go) {
    if (auto* t = go->GetComponent<platform::Text>(); t && t->enabled()) return t->PlainText();  // as shown, without markup
    for (platform::Transform* child : go->transform()->children()) {
        if (!child->gameObject()->activeSelf()) continue;
        std::string label = ShownLabel(child->gameObject());
        if (!label.empty()) return label;
    }
    return {};
}

platform::GameObject* FindButtonByLabel(const std::string& text) {
    platform::GameObject* found = nullptr;
    // The whole label must equal the text, including case. With several matches the last one
    // visited is taken.
    for (platform::Button* b : platform::FindObjectsOfType<platform::Button>())
        if (b->isActiveAndEnabled() && ShownLabel(b->gameObject()) == text) found = b->gameObject();
    return found;
}

// The screen point of a UI object's centre, else of a battlefield object; false for neither.
bool PointOfNamed(const std::string& name, platform::Vector2& screen) {
    // A UI match settles the search: if it has no canvas the result is false, and the battlefield
    // is not tried.
    if (platform::GameObject* go = FindUiObject(name)) return CentreOf(go, screen);
    if (name.find('/') != std::string::npos) return false;
    platform::GameObject* go = FindWorldObject(name);
    return go && ScreenPointOf(go, screen);
}

// Touch down and up are injected in the same call, so a tap never stays in the held list.
void Tap(platform::Vector2 screen) {
    platform::Input::InjectTouchBegan(screen, 0);
    platform::Input::InjectTouchEnded(screen, 0);
}

}  // namespace

// The commands listed here must be kept in step with the branches in Parse.
const char* ScriptedInput::Usage() {
    return "input file: one step a line, T in seconds of the run's own time:\n"
           "  T tap NAME        tap the active UI object with that name (or scene path),\n"
           "                    or a battlefield object of that name where it stands\n"
           "  T tap-text TEXT   tap the active button whose label is TEXT\n"
           "  T tap-at X Y      tap at canvas pixels from the bottom left of 1280 x 720\n"
           "  T key NAME        press a key, e.g. Escape\n"
           "  T type TEXT       type the text into the focused input field\n"
           "  T hold NAME S     hold a finger on the object for S seconds\n"
           "  T hold-at X Y S   hold a finger at canvas pixels for S seconds\n"
           "blank lines and lines starting with # are skipped\n";
}

// One bad line rejects the whole script: badLine gets its number and the result is nullopt. On
// success badLine is left as it was.
std::optional<ScriptedInput> ScriptedInput::Parse(const std::string& text, int& badLine) {
    ScriptedInput script;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before blank lines and comments are skipped, so numbers match the file as an
        // editor shows it, starting at 1.
        ++number;
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string time, command;
        words >> time >> command;
        std::string rest;
        // Takes the remainder of the line, so inner blanks survive: "2 tap-text Play now" gives
        // the target "Play now".
        std::getline(words, rest);
        rest = Trim(rest);
        InputStep step;
        step.line = number;
        // Every command needs an argument, so an empty rest is refused here for all of them.
        if (!Number(time, step.time) || step.time < 0 || rest.empty()) {
            badLine = number;
            return std::nullopt;
        }
        if (command == "tap") {
            step.kind = InputStep::Kind::Tap;
            step.target = rest;
        } else if (command == "tap-text") {
            step.kind = InputStep::Kind::TapText;
            step.target = rest;
        } else if (command == "tap-at") {
            std::istringstream xy(rest);
            std::string xs, ys, extra;
            xy >> xs >> ys >> extra;
            double x = 0, y = 0;
            // A missing Y leaves its text empty, which Number refuses; a third word lands in extra
            // and is refused too.
            if (!Number(xs, x) || !Number(ys, y) || !extra.empty()) {
                badLine = number;
                return std::nullopt;
            }
            step.kind = InputStep::Kind::TapAt;
            step.x = static_cast<float>(x);
            step.y = static_cast<float>(y);
        } else if (command == "hold" || command == "hold-at") {
            // The seconds come last; the rest is the name or the point.
            const std::size_t cut = rest.find_last_of(" \t");
            double seconds = 0;
            // For "Fire Button 1.5" the cut falls before "1.5", leaving "Fire Button" as the name.
            // A single word has no cut and is refused.
            if (cut == std::string::npos || !Number(rest.substr(cut + 1), seconds) || seconds < 0) {
                badLine = number;
                return std::nullopt;
            }
            step.seconds = seconds;
            const std::string what = Trim(rest.substr(0, cut));
            if (command == "hold") {
                step.kind = InputStep::Kind::Hold;
                step.target = what;
            } else {
                std::istringstream xy(what);
                std::string xs, ys, extra;
                xy >> xs >> ys >> extra;
                double x = 0, y = 0;
                if (!Number(xs, x) || !Number(ys, y) || !extra.empty()) {
                    badLine = number;
                    return std::nullopt;
                }
                step.kind = InputStep::Kind::HoldAt;
                step.x = static_cast<float>(x);
                step.y = static_cast<float>(y);
            }
        } else if (command == "type") {
            step.kind = InputStep::Kind::Type;
            step.target = rest;
        } else if (command == "key") {
            // Unknown keys are refused here, which lets Run use the lookup result without a check.
            if (!KeyByName(rest)) {
                badLine = number;
                return std::nullopt;
            }
            step.kind = InputStep::Kind::Key;
            step.target = rest;
        } else {
            badLine = number;
            return std::nullopt;
        }
        script.steps_.push_back(std::move(step));
    }
    // Lines may be in any time order. The stable sort keeps steps with equal times in file order.
    std::stable_sort(script.steps_.begin(), script.steps_.end(),
                     [](const InputStep& a, const InputStep& b) { return a.time < b.time; });
    return script;
}

// Expects a time that does not go back. next_ only moves forward, so each step runs once, and
// after a long gap all overdue steps run in one call.
void ScriptedInput::RunDue(double now) {
    for (std::size_t i = 0; i < held_.size();) {
        // The small tolerance absorbs rounding: ten additions of 0.1 give slightly less than 1.0,
        // yet still reach a step set for 1.0.
        if (held_[i].until > now + 1e-9) {
            ++i;
            continue;
        }
        platform::Input::InjectTouchEnded({held_[i].x, held_[i].y}, held_[i].finger);
        // The index stays put after an erase, because the next entry has moved into this place.
        held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    while (next_ < steps_.size() && steps_[next_].time <= now + 1e-9) Run(steps_[next_++], now);
}

void ScriptedInput::Hold(float x, float y, double now, double seconds) {
    // A new finger number for each hold lets holds overlap and be released separately.
    const int finger = nextFinger_++;
    platform::Input::InjectTouchBegan({x, y}, finger);
    held_.push_back({now + seconds, finger, x, y});
}

// RunDue has already moved past the step, so an early return below drops it without another try.
void ScriptedInput::Run(const InputStep& step, double now) {
    using platform::Log;
    switch (step.kind) {
        case InputStep::Kind::Tap: {
            platform::Vector2 screen;
            if (!PointOfNamed(step.target, screen)) {
                Log::Warning(kLog, "line %d: no active UI object named '%s'", step.line, step.target.c_str());
                return;
            }
            Log::Info(kLog, "tap %s", step.target.c_str());
            Tap(screen);
            break;
        }
        case InputStep::Kind::Hold: {
            platform::Vector2 screen;
            if (!PointOfNamed(step.target, screen)) {
                Log::Warning(kLog, "line %d: no active UI object named '%s'", step.line, step.target.c_str());
                return;
            }
            Log::Info(kLog, "hold %s for %.2f s", step.target.c_str(), step.seconds);
            Hold(screen.x, screen.y, now, step.seconds);
            break;
        }
        case InputStep::Kind::HoldAt: {
            // Script points are on a 1280 x 720 base and each axis scales separately. On a 1920 x
            // 1080 screen both factors are 1.5, so 640 360 becomes 960 540.
            const float sx = static_cast<float>(platform::Screen::width()) / 1280.0f;
            const float sy = static_cast<float>(platform::Screen::height()) / 720.0f;
            Log::Info(kLog, "hold at %.0f %.0f for %.2f s", step.x, step.y, step.seconds);
            Hold(step.x * sx, step.y * sy, now, step.seconds);
            break;
        }
        case InputStep::Kind::TapText: {
            platform::GameObject* go = FindButtonByLabel(step.target);
            platform::Vector2 screen;
            // A button that is not on a canvas gets the same warning as one that was not found.
            if (!go || !CentreOf(go, screen)) {
                Log::Warning(kLog, "line %d: no active button labelled '%s'", step.line, step.target.c_str());
                return;
            }
            Log::Info(kLog, "tap '%s' (%s)", step.target.c_str(), go->name.c_str());
            Tap(screen);
            break;
        }
        case InputStep::Kind::TapAt: {
            const float sx = static_cast<float>(platform::Screen::width()) / 1280.0f;
            const float sy = static_cast<float>(platform::Screen::height()) / 720.0f;
            Log::Info(kLog, "tap at %.0f %.0f", step.x, step.y);
            Tap({step.x * sx, step.y * sy});
            break;
        }
        case InputStep::Kind::Type: {
            Log::Info(kLog, "type '%s'", step.target.c_str());
            // Parse trimmed the text, so blanks at its ends are not typed.
            platform::Input::InjectText(step.target);
            break;
        }
        case InputStep::Kind::Key: {
            const platform::KeyCode key = *KeyByName(step.target);
            Log::Info(kLog, "key %s", step.target.c_str());
            // Down and up follow at once, so the script can press a key but not hold it.
            platform::Input::InjectKeyDown(key);
            platform::Input::InjectKeyUp(key);
            break;
        }
    }
}
