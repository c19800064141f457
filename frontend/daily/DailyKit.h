#pragma once
// The small builders the daily screens share: a screen's camera and canvas, labels and buttons
// wired to a component's operation, a scrolling list of recycled rows, and the panel of a
// popup template (the templates hold the popup's frame; each popup builds its rows in code).
#include <functional>
#include <string>

#include "platform/handles/Ref.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/object/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

class PopupBase;

namespace dailyui {

inline const platform::Color kBackground{0.12f, 0.16f, 0.24f, 1.0f};
inline const platform::Color kRow{0.2f, 0.24f, 0.34f, 0.95f};
inline const platform::Color kClaim{0.2f, 0.55f, 0.25f, 1.0f};
inline const platform::Color kGoColor{0.2f, 0.4f, 0.7f, 1.0f};
inline const platform::Color kBack{0.85f, 0.55f, 0.15f, 1.0f};
inline const platform::Color kLockColor{0.1f, 0.1f, 0.12f, 0.6f};
inline const platform::Color kText{1, 1, 1, 1};
inline const platform::Color kTitle{1.0f, 0.92f, 0.7f, 1.0f};

// A scene's camera, pointer input and full-screen canvas with its background and title; the
// popup layer and the loading overlay are made when missing. Returns the canvas.
platform::Transform* ScreenCanvas(const char* canvasName, const std::string& title);

platform::Text* Label(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                      const std::string& text, int fontSize = 26);
platform::Image* Box(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                     const platform::Color& color);
// A button with a caption; a tap calls `onClick` while `owner` lives.
platform::Button* Button(const char* name, platform::Transform* parent, platform::Vector2 position,
                         platform::Vector2 size, const std::string& caption, const platform::Color& color,
                         platform::Component* owner, std::function<void()> onClick);
// A horizontal bar whose child "Fill" (returned) is a filled image.
platform::Image* Bar(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size);

// A vertical scrolling list "List" of recycled rows copied from its hidden child "Content/Row"
// (returned through `rowTemplate`); rows are named "Item <index>".
platform::RecyclingListView* List(platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                                  float rowHeight, platform::Transform*& rowTemplate);

// The notice of a gold reward that could not be credited (logged out): it stays to be claimed.
inline constexpr const char* kGoldNeedsConnection = "Gold needs the connection: claim it again online";
void GoldNeedsConnectionNotice();

// The panel of a popup made from a daily template ("Window/Panel"), or the popup itself.
platform::Transform* PopupPanel(PopupBase* popup);

}  // namespace dailyui
