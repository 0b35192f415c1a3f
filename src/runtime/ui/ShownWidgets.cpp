/*
 * Keeps two lists between calls: a new scene or a structure change rebuilds both, and an activity
 * change only filters the full list again.
 */
#include "runtime/ui/ShownWidgets.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace {

ShownWidget::Kind KindOf(Widget& w) {
    using Kind = ShownWidget::Kind;
    // The first match wins, so a type derived from another one tested here has to come before it.
    if (dynamic_cast<Button*>(&w)) return Kind::Button;
    if (dynamic_cast<PlanView*>(&w)) return Kind::Plan;
    if (dynamic_cast<Text*>(&w)) return Kind::Text;
    if (dynamic_cast<Image*>(&w)) return Kind::Image;
    if (dynamic_cast<Slider*>(&w)) return Kind::Slider;
    if (dynamic_cast<Joystick*>(&w)) return Kind::Joystick;
    return Kind::Plain;
}

}  // namespace

const std::vector<ShownWidget>& ShownWidgets::Of(const Scene& scene) {
    // all_ holds plain pointers, so it must be rebuilt after a structure change before the filter
    // below follows them.
    const bool relist = scene_ != &scene || structure_ != GameObject::StructureChanges();
    if (relist) {
        all_.clear();
        for (Widget* w : scene.FindAll<Widget>()) all_.push_back({w, KindOf(*w)});
    }
    if (relist || activity_ != GameObject::ActivityChanges()) {
        shown_.clear();
        for (const ShownWidget& s : all_)
            if (s.widget->Object().ActiveInHierarchy()) shown_.push_back(s);
    }
    scene_ = &scene;
    structure_ = GameObject::StructureChanges();
    activity_ = GameObject::ActivityChanges();
    return shown_;
}
