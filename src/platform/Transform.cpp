#include "Transform.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "GameObject.h"

namespace {
uint64_t worldChanges = 0;  // stamps handed out to invalidated transforms; never repeats

// translate * rotate * scale without the products with 0 and 1: the same numbers, fewer steps.
glm::mat4 LocalMatrix(const Vec3& p, const Quat& q, const Vec3& s) {
    const glm::mat3 r = glm::mat3_cast(q);
    return glm::mat4(glm::vec4(r[0] * s.x, 0.0f), glm::vec4(r[1] * s.y, 0.0f), glm::vec4(r[2] * s.z, 0.0f), glm::vec4(p, 1.0f));
}

// a * b for matrices whose last row is 0 0 0 1, summed in the order the full product sums.
glm::mat4 AffineProduct(const glm::mat4& a, const glm::mat4& b) {
    glm::mat4 m;
    for (int j = 0; j < 3; ++j) m[j] = a[0] * b[j][0] + a[1] * b[j][1] + a[2] * b[j][2];
    m[3] = a[0] * b[3][0] + a[1] * b[3][1] + a[2] * b[3][2] + a[3];
    return m;
}
// Whether the pose only shifts: no turn and no scale, to the bit (a -0 would change a product's sign).
bool OnlyShifts(const Quat& q, const Vec3& s) {
    static const Quat none(1.0f, 0.0f, 0.0f, 0.0f);
    return std::memcmp(&q, &none, sizeof q) == 0 && s == Vec3(1.0f);
}

// AffineProduct(a, LocalMatrix(p, no turn, no scale)): the local matrix's ones and zeros put in
// by hand, so the same products are summed in the same order and every bit comes out the same.
glm::mat4 ShiftedProduct(const glm::mat4& a, const Vec3& p) {
    glm::mat4 m;
    m[0] = a[0] + a[1] * 0.0f + a[2] * 0.0f;
    m[1] = a[0] * 0.0f + a[1] + a[2] * 0.0f;
    m[2] = a[0] * 0.0f + a[1] * 0.0f + a[2];
    m[3] = a[0] * p.x + a[1] * p.y + a[2] * p.z + a[3];
    return m;
}
}  // namespace

const glm::mat4& Transform::WorldMatrix() const {
    if (!worldCached_) {
        if (parent_ && OnlyShifts(localRotation_, localScale_)) {
            world_ = ShiftedProduct(parent_->WorldMatrix(), localPosition_);
        } else {
            const glm::mat4 local = LocalMatrix(localPosition_, localRotation_, localScale_);
            world_ = parent_ ? AffineProduct(parent_->WorldMatrix(), local) : local;
        }
        worldRotation_ = parent_ ? parent_->worldRotation_ * localRotation_ : localRotation_;
        worldCached_ = true;
    }
    return world_;
}

void Transform::Invalidate() {
    worldVersion_ = ++worldChanges;
    owner_.NoteChanged();
    if (!worldCached_) return;  // nothing below was posed since the last change, so is noted already
    worldCached_ = false;
    for (Transform* c : children_) c->Invalidate();
}

void Transform::SetPosition(const Vec3& world) {
    SetLocalPosition(parent_ ? Vec3(glm::inverse(parent_->WorldMatrix()) * glm::vec4(world, 1.0f)) : world);
}

void Transform::SetRotation(const Quat& world) {
    SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : world);
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a loop
    const Vec3 worldPosition = Position();
    const Quat worldRotation = Rotation();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    Invalidate();
    if (keepWorldPose) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
    }
    owner_.RefreshActiveInHierarchy(parent_ ? parent_->owner_.ActiveInHierarchy() : true);
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* at = this;
    size_t start = 0;
    while (at && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->owner_.Name() == name) {
                next = c;
                break;
            }
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}
