#pragma once
// --input FILE: timed steps that drive the screens headless or in a window, one a line, at times
// in seconds on the run's own clock (the real time --seconds counts):
//
//     T tap NAME        taps the centre of the active UI object of that name, or at that path;
//                       an object of the battlefield (a soldier) is tapped where it is on screen
//     T tap-text TEXT   taps the active button whose shown label is TEXT
//     T tap-at X Y      taps at canvas pixels from the bottom left of 1280 x 720
//     T hold NAME S     puts a finger on the object as `tap` does and lifts it S seconds later
//     T hold-at X Y S   the same at canvas pixels (a joystick pushed one way, a held button)
//     T key NAME        presses and releases a key (Escape, Return, Space, A..Z, 0..9, F1..F12,
//                       UpArrow, DownArrow, LeftArrow, RightArrow, Backspace, Tab)
//
// Each hold is a finger of its own, so holds and taps may overlap. Blank lines and lines
// starting with '#' are skipped. A name or text that matches nothing when
// its time comes logs a warning naming it and the run goes on.
#include <optional>
#include <string>
#include <vector>

struct InputStep {
    enum class Kind { Tap, TapText, TapAt, Key, Hold, HoldAt, Type };
    double time = 0;
    Kind kind = Kind::Tap;
    std::string target;  // name, path, text or key name
    float x = 0, y = 0;  // tap-at, hold-at
    double seconds = 0;  // hold, hold-at
    int line = 0;
};

class ScriptedInput {
public:
    // The steps of the text in time order (steps of one time keep their order); on a malformed
    // line, nullopt with that line's number in `badLine`.
    static std::optional<ScriptedInput> Parse(const std::string& text, int& badLine);
    static const char* Usage();

    // Runs the steps whose time has come by `now`.
    void RunDue(double now);
    bool done() const { return next_ >= steps_.size() && held_.empty(); }
    const std::vector<InputStep>& steps() const { return steps_; }

private:
    struct Held {
        double until = 0;
        int finger = 0;
        float x = 0, y = 0;  // screen point
    };
    void Run(const InputStep& step, double now);
    void Hold(float x, float y, double now, double seconds);
    std::vector<InputStep> steps_;
    std::size_t next_ = 0;
    std::vector<Held> held_;
    int nextFinger_ = 1;  // finger 0 taps
};
