#pragma once
// Rich-text markup of labels: <b>, <i>, <color=NAME|#RRGGBB|#RRGGBBAA> and <size=N>, each with
// its closing tag, nested. Only a well-formed tag that is closed in nesting order is markup;
// anything else (an unknown tag, a bad value, a tag never closed, a closing tag with no opening)
// is shown as the characters it is made of.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"

namespace platform {

// A run of text in one style.
struct TextSpan {
    std::string text;
    bool bold = false;
    bool italic = false;
    std::optional<Color> color;  // none: the label's colour
    int size = 0;                // in the label's font size units; 0: the label's size

    bool SameStyle(const TextSpan& o) const {
        return bold == o.bold && italic == o.italic && size == o.size && color.has_value() == o.color.has_value() &&
               (!color || (color->r == o.color->r && color->g == o.color->g && color->b == o.color->b &&
                           color->a == o.color->a));
    }
};

// The spans of `markup` in order; adjacent runs of one style are merged, empty ones dropped.
std::vector<TextSpan> ParseRichText(std::string_view markup);

// The text with its markup removed (what ParseRichText's spans show, joined).
std::string StripRichText(std::string_view markup);

// A colour name of the markup ("yellow", "lightblue"...) or #RRGGBB / #RRGGBBAA.
std::optional<Color> ParseMarkupColor(std::string_view value);

// `text` made to show literally under markup. The markup has no escape character, so every '<'
// is followed by a zero-width non-joiner (U+200C): no tag name starts with it, so no tag can
// open, and it draws nothing, so the text looks as typed. (A look-alike such as U+FF1C
// FULLWIDTH LESS-THAN SIGN would change the character and is missing from the default font.)
// Escaping twice gives the same text as escaping once.
std::string EscapeRichText(std::string_view text);

}  // namespace platform
