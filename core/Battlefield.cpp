#include "core/Battlefield.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/render/Render.h"

namespace Battlefield {

float ScreenWidth() {
    platform::Camera* cam = platform::Camera::main();
    return cam ? 2.0f * cam->orthographicSize * cam->aspect() : 0.0f;
}

float EdgeRight(platform::GameObject* edge) {
    if (!edge) return 0;
    auto* box = edge->GetComponent<platform::BoxCollider2D>();
    return box ? box->bounds().max().x : edge->transform()->position().x;
}

float EdgeLeft(platform::GameObject* edge) {
    if (!edge) return 0;
    auto* box = edge->GetComponent<platform::BoxCollider2D>();
    return box ? box->bounds().min().x : edge->transform()->position().x;
}

CameraRange CameraRangeBetween(float left, float right, float screen) {
    // A field no wider than the screen leaves the camera no room: it stays at the centre.
    return {(left + right) / 2.0f, std::max(0.0f, (right - left) - screen)};
}

}  // namespace Battlefield
