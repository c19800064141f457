#pragma once
// --input FILE: timed steps that drive the screens headless or in a window, one a line, at times
// in seconds on the run's own clock (the real time --seconds counts):
//
//     T tap NAME        taps the centre of the active UI object of that name, or at that path
//     T tap-text TEXT   taps the active button whose shown label is TEXT
//     T tap-at X Y      taps at canvas pixels from the bottom left of 1280 x 720
//     T key NAME        presses and releases a key (Escape, Return, Space, A..Z, 0..9, F1..F12,
//                       UpArrow, DownArrow, LeftArrow, RightArrow, Backspace, Tab)
//
// Blank lines and lines starting with '#' are skipped. A name or text that matches nothing when
// its time comes logs a warning naming it and the run goes on.
#include <optional>
#include <string>
#include <vector>

struct InputStep {
    enum class Kind { Tap, TapText, TapAt, Key };
    double time = 0;
    Kind kind = Kind::Tap;
    std::string target;  // name, path, text or key name
    float x = 0, y = 0;  // tap-at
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
    bool done() const { return next_ >= steps_.size(); }
    const std::vector<InputStep>& steps() const { return steps_; }

private:
    void Run(const InputStep& step);
    std::vector<InputStep> steps_;
    std::size_t next_ = 0;
};
