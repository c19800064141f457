#pragma once
// ProfileName: the rule for the display names players choose and see. The name-entry popup
// accepts only names that pass IsValid, the client uploads nothing else, and the server holds
// the same bounds. Names from the backend (other players' rows) are shown through ForDisplay.
//
// A name is 3 to 25 bytes of UTF-8 (25 letters of the Latin alphabet), with no blank at either
// end, made of letters, digits, blanks and "_-.'" ; any other non-ASCII character is taken as a
// letter, except the direction and formatting controls that could turn a row's text around.
// Markup characters ('<', '>', '{', '}', '[', ']', '\\', '"') are refused, so a name never
// carries markup to a text that renders it.
#include <string>
#include <string_view>

struct ProfileName {
    static constexpr int kMinLength = 3;
    static constexpr int kMaxLength = 25;

    enum class Problem { NONE, EMPTY, TOO_SHORT, TOO_LONG, BLANK_AT_END, BAD_CHARACTER };

    static Problem Check(std::string_view name);
    static bool IsValid(std::string_view name) { return Check(name) == Problem::NONE; }
    // The message the entry popup shows for a problem (empty for none).
    static const char* Message(Problem problem);
    // A name as a row shows it: characters outside the rule dropped, markup brackets shown as
    // the look-alike angle quotes, cut to kMaxLength bytes on a character boundary.
    static std::string ForDisplay(std::string_view name);
};
