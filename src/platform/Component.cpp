/*
 * Both accessors go through the owning object, so attach the component first.
 */
#include "Component.h"

#include "GameObject.h"

Transform& Component::GetTransform() const { return object_->GetTransform(); }
Scene& Component::GetScene() const { return object_->GetScene(); }
