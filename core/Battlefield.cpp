#include "core/Battlefield.h"

#include "platform/render/Render.h"

namespace Battlefield {

float ScreenWidth() {
    platform::Camera* cam = platform::Camera::main();
    return cam ? 2.0f * cam->orthographicSize * cam->aspect() : 0.0f;
}

}  // namespace Battlefield
