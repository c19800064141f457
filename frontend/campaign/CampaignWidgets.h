#pragma once
// Small builders shared by the campaign's screens (slots, map, level select, armory, end of the
// campaign): a camera, a canvas, labels with a text-table term and buttons whose object is named
// after the operation they call. Sizes are canvas units at 1280x720.
#include <functional>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace campaignui {

inline const platform::Color kBackground{0.1f, 0.14f, 0.2f, 1.0f};
inline const platform::Color kPanel{0.16f, 0.2f, 0.28f, 0.95f};
inline const platform::Color kButton{0.85f, 0.55f, 0.15f, 1.0f};
inline const platform::Color kQuiet{0.3f, 0.33f, 0.4f, 1.0f};
inline const platform::Color kDanger{0.75f, 0.2f, 0.18f, 1.0f};
inline const platform::Color kTitle{1.0f, 0.92f, 0.7f, 1.0f};
inline const platform::Color kWhite{1, 1, 1, 1};
inline const platform::Color kGold{1.0f, 0.84f, 0.3f, 1};

void Camera();
// An event system and a screen canvas with a full-screen background.
platform::Transform* Canvas(const platform::Color& background = kBackground);
platform::Text* Label(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                      const std::string& text, int fontSize, const platform::Color& color = kWhite);
// A label that shows a term of the text table in the current language.
platform::Text* TermLabel(const char* name, platform::Transform* parent, platform::Vector2 position,
                          platform::Vector2 size, const char* term, int fontSize,
                          const platform::Color& color = kWhite);
// A button with a caption (a term of the text table when `term` is true); `click` runs while
// `owner` lives.
platform::Button* Button(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                         const std::string& caption, const platform::Color& color, platform::Component* owner,
                         std::function<void()> click, bool term = true);
platform::Image* Box(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                     const platform::Color& color);
platform::GameObject* Panel(const char* name, platform::Transform* parent, platform::Vector2 position,
                            platform::Vector2 size);
void SetShown(platform::GameObject* go, bool shown);
void PlayClick();

}  // namespace campaignui
