/*
 * Finds a button's label by the child object name "Caption" and returns null without a button or
 * such a child.
 */
#include "platform/json/Fields.h"
#include "frontend/shop/ShopUi.h"

#include "platform/object/Transform.h"
#include "platform/ui/Text.h"

namespace shopui {

platform::Text* Caption(platform::Button* button) {
    if (!button) return nullptr;
    platform::Transform* caption = button->transform()->Find("Caption");
    return caption ? caption->gameObject()->GetComponent<platform::Text>() : nullptr;
}

}  // namespace shopui
