/*
 * Lays out a settings button when it is enabled: the child named Label gets the space right of the
 * box, and the other children are placed as the box. Place gives one rectangle to a whole subtree.
 */
#include "game/frontend/SwitchRow.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/Ui.h"

namespace {
void Place(GameObject& o, Vec2 anchor, Vec2 centre, Vec2 size) {
    for (Widget* w : o.GetComponents<Widget>()) {
        w->anchor = anchor;
        w->pivot = Vec2(0.5f);
        w->offset = centre;
        w->size = size;
    }
    for (Transform* child : o.GetTransform().Children()) Place(child->Object(), anchor, centre, size);
}
}  // namespace

void SwitchRow::OnEnable() {
    const auto* button = Object().GetComponent<Button>();
    if (!button) return;
    // The button's middle whatever its pivot: pivot (0, 0) and size 200x60 add (100, 30) to the
    // offset.
    const Vec2 centre = button->offset + (Vec2(0.5f) - button->pivot) * button->size;
    // A button lower than 42 shrinks the box, so 8 pixels stay free above and below it.
    const float box = std::min(BOX, button->size.y - 16.0f);
    const float room = INSET + box;  // what the box takes from the label's width
    const Vec2 boxAt = centre + Vec2(-button->size.x * 0.5f + INSET + box * 0.5f, 0.0f);
    for (Transform* child : Object().GetTransform().Children()) {
        GameObject& o = child->Object();
        if (o.Name() == "Label")
            Place(o, button->anchor, centre + Vec2(room * 0.5f, 0.0f), Vec2(button->size.x - room, button->size.y));
        else
            Place(o, button->anchor, boxAt, Vec2(box));
    }
}
