#pragma once
// ProfileName: the rule for the display names players choose and see. The name-entry popup
// accepts only names that pass IsValid, the client uploads nothing else, and the server holds
// the same bounds. Names from the backend (other players' rows) are shown through ForDisplay.
//
// A name is 3 to 25 bytes of UTF-8 (25 letters of the Latin alphabet), with no blank at either
// end, made of letters, digits, blanks and "_-.'" ; any other non-ASCII character is taken as a
// letter, except the direction and formatting controls that could turn a row's text around.
// Markup brackets are refused on entry; a name from elsewhere (another player's row) is shown
// through ForDisplay, which escapes it for labels that read markup.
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
    // A name as a label shows it: control and formatting characters dropped, cut to kMaxLength
    // bytes on a character boundary, then escaped (platform::Text::EscapeMarkup) so it shows as
    // typed in a label that reads markup.
    static std::string ForDisplay(std::string_view name);
};
