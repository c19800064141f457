/*
 * Turns label markup into styled runs in three passes. Tokenise cuts the source into plain text
 * and well-formed tags, Match marks the tags that pair up, and ParseRichText walks the tokens with
 * a stack of open tags, putting unmatched tags out as text. Tokens are views into the caller's
 * string, which must stay alive during the parse; the returned spans own their text. StripRichText
 * reuses the same parse, while EscapeRichText only inserts characters that keep a '<' from opening
 * a tag.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

constexpr std::string_view kZeroWidthNonJoiner = "\xE2\x80\x8C";  // U+200C in UTF-8
constexpr int kMaxMarkupSize = 999;

struct NamedColor {
    std::string_view name;
    // Packed as 0xRRGGBBAA, the order FromRgba unpacks.
    std::uint32_t rgba;
};

// The names the usual UI engine's rich text knows, with its values (green is the dark web
// green, lime the bright one); "gray" is taken as "grey".
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},     {"blue", 0x0000ffff},   {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff},  {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff},    {"gray", 0x808080ff},      {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},    {"navy", 0x000080ff},   {"olive", 0x808000ff},
    {"orange", 0xffa500ff},  {"purple", 0x800080ff},    {"red", 0xff0000ff},    {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},    {"white", 0xffffffff},     {"yellow", 0xffff00ff},
};

// Each byte becomes a 0..1 channel: 0xffa500ff gives red 1, green 165/255 (about 0.65), blue 0,
// alpha 1.
Color FromRgba(std::uint32_t v) {
    return Color(static_cast<float>((v >> 24) & 0xff) / 255.0f, static_cast<float>((v >> 16) & 0xff) / 255.0f,
                 static_cast<float>((v >> 8) & 0xff) / 255.0f, static_cast<float>(v & 0xff) / 255.0f);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class TagKind { B, I, Color, Size };

// One piece of the source: plain characters, or a well-formed tag (which becomes markup only
// if it is matched with its partner).
struct Token {
    // For a tag this includes the angle brackets, so an unmatched one can be shown exactly as
    // typed.
    std::string_view source;
    bool isTag = false;
    bool closing = false;
    bool matched = false;
    TagKind kind = TagKind::B;
    // Set only for an opening color tag, as size is only for an opening size tag; closing tags
    // carry just their kind.
    Color color;
    int size = 0;
};

// Accepts digits only, so a sign, a space or a unit refuses the tag. The three-character limit is
// checked first and keeps n far from overflow; "007" gives 7, and "0" is refused.
std::optional<int> ParseSize(std::string_view value) {
    if (value.empty() || value.size() > 3) return std::nullopt;
    int n = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n <= 0 || n > kMaxMarkupSize) return std::nullopt;
    return n;
}

// The tag between '<' and '>' (exclusive), if it is one the markup knows with a valid value.
std::optional<Token> ParseTag(std::string_view inner) {
    Token t;
    t.isTag = true;
    if (!inner.empty() && inner[0] == '/') {
        t.closing = true;
        inner.remove_prefix(1);
        // The whole remainder must match, in lower case: "/color=red" and "/B" are not tags.
        if (inner == "b") t.kind = TagKind::B;
        else if (inner == "i") t.kind = TagKind::I;
        else if (inner == "color") t.kind = TagKind::Color;
        else if (inner == "size") t.kind = TagKind::Size;
        else return std::nullopt;
        return t;
    }
    if (inner == "b") {
        t.kind = TagKind::B;
        return t;
    }
    if (inner == "i") {
        t.kind = TagKind::I;
        return t;
    }
    // Opening tags left at this point need a value, so a bare "color" or "size" is refused here,
    // and "b=1" falls through to the end.
    const std::size_t eq = inner.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view name = inner.substr(0, eq), value = inner.substr(eq + 1);
    if (name == "color") {
        std::optional<Color> c = ParseMarkupColor(value);
        if (!c) return std::nullopt;
        t.kind = TagKind::Color;
        t.color = *c;
        return t;
    }
    if (name == "size") {
        std::optional<int> n = ParseSize(value);
        if (!n) return std::nullopt;
        t.kind = TagKind::Size;
        t.size = *n;
        return t;
    }
    return std::nullopt;
}

// Joining the sources of the returned tokens gives the input back, which is what lets rejected
// markup appear unchanged.
std::vector<Token> Tokenise(std::string_view s) {
    std::vector<Token> tokens;
    std::size_t textStart = 0, i = 0;
    auto flushText = [&](std::size_t end) {
        if (end <= textStart) return;
        Token text;
        text.source = s.substr(textStart, end - textStart);
        tokens.push_back(text);
    };
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        // Searching for either bracket lets a stray '<' be passed over: in "1<2<b>" the first one
        // meets another '<' before any '>', so the scan moves on and still finds <b>.
        const std::size_t close = s.find_first_of("<>", i + 1);
        if (close == std::string_view::npos || s[close] == '<') {
            ++i;  // this '<' opens nothing; a later one may
            continue;
        }
        if (std::optional<Token> tag = ParseTag(s.substr(i + 1, close - i - 1))) {
            flushText(i);
            tag->source = s.substr(i, close + 1 - i);
            tokens.push_back(*tag);
            textStart = close + 1;
        }
        // If ParseTag refused the piece, textStart has not moved, so the brackets and their
        // contents become part of the surrounding text token.
        i = close + 1;
    }
    flushText(s.size());
    return tokens;
}

// Pairs each closing tag with the nearest open tag of its kind; tags opened inside that pair
// and not closed there stay plain text, as do closings with no opening and tags never closed.
void Match(std::vector<Token>& tokens) {
    // Indices of opening tags still waiting for a partner, innermost last.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (!t.isTag) continue;
        if (!t.closing) {
            open.push_back(i);
            continue;
        }
        // In "<b><i>x</b></i>" the </b> reaches past <i> to <b>. The erase below then drops both
        // from the stack, so </i> finds no partner and both i tags are shown as text.
        auto it = std::find_if(open.rbegin(), open.rend(), [&](std::size_t o) { return tokens[o].kind == t.kind; });
        if (it == open.rend()) continue;
        tokens[*it].matched = true;
        t.matched = true;
        // base() points one past the element a reverse iterator refers to, so std::prev gives the
        // matched tag itself; it goes together with everything opened after it.
        open.erase(std::prev(it.base()), open.end());
    }
}

}  // namespace

// Names are compared exactly, in lower case, while hex digits may be in either case. An empty
// value gives no colour.
std::optional<Color> ParseMarkupColor(std::string_view value) {
    if (!value.empty() && value[0] == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        std::uint32_t v = 0;
        for (char c : hex) {
            const int d = HexDigit(c);
            if (d < 0) return std::nullopt;
            // Each digit shifts in four bits, so eight digits exactly fill the 32-bit value.
            v = v << 4 | static_cast<std::uint32_t>(d);
        }
        // Six digits carry no alpha and are made opaque: #ff8000 becomes 0xff8000ff.
        if (hex.size() == 6) v = v << 8 | 0xff;
        return FromRgba(v);
    }
    for (const NamedColor& c : kNamedColors)
        if (c.name == value) return FromRgba(c.rgba);
    return std::nullopt;
}

std::vector<TextSpan> ParseRichText(std::string_view markup) {
    // The stack below keeps pointers into this vector, so it must not grow or move once the walk
    // has begun.
    std::vector<Token> tokens = Tokenise(markup);
    Match(tokens);
    std::vector<TextSpan> spans;
    // The matched open tags around the current position, innermost last.
    std::vector<const Token*> around;
    auto append = [&](std::string_view text) {
        if (text.empty()) return;
        TextSpan style;
        // Applied from the outermost tag inwards, so an inner colour or size replaces the outer
        // one, while bold and italic add up.
        for (const Token* t : around) {
            switch (t->kind) {
                case TagKind::B: style.bold = true; break;
                case TagKind::I: style.italic = true; break;
                case TagKind::Color: style.color = t->color; break;
                case TagKind::Size: style.size = t->size; break;
            }
        }
        // An unclosed tag splits the tokens but not the style: "a<b>c" arrives as three pieces and
        // leaves as one span.
        if (!spans.empty() && spans.back().SameStyle(style)) {
            spans.back().text.append(text);
            return;
        }
        style.text = std::string(text);
        spans.push_back(std::move(style));
    };
    for (const Token& t : tokens) {
        if (!t.isTag || !t.matched) {
            append(t.source);
        } else if (!t.closing) {
            around.push_back(&t);
        } else {
            // Matching pairs nest properly, so the closing tag closes the innermost open one.
            around.pop_back();
        }
    }
    return spans;
}

std::string StripRichText(std::string_view markup) {
    std::string plain;
    for (const TextSpan& s : ParseRichText(markup)) plain += s.text;
    return plain;
}

std::string EscapeRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // A '<' already followed by the joiner gets no second one, which makes repeated escaping
        // harmless. For a '<' at the very end, substr starts at size(), which is allowed and
        // yields an empty view.
        if (text[i] == '<' && text.substr(i + 1, kZeroWidthNonJoiner.size()) != kZeroWidthNonJoiner)
            out += kZeroWidthNonJoiner;
    }
    return out;
}

}  // namespace platform
