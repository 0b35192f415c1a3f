#include "runtime/physics/BulletPhysics.h"

#include <algorithm>
#include <cmath>

#include "platform/Behaviour.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "runtime/physics/Entry.h"

namespace {

using namespace physics_detail;

constexpr float kRayLength = 5000.0f;  // "unlimited": longer than any building

bool SameDims(const ColliderPose& a, const ColliderPose& b) {
    return a.halfExtents == b.halfExtents && a.radius == b.radius && a.height == b.height;
}

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

}  // namespace


BulletPhysics::BulletPhysics()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      world_(std::make_unique<btCollisionWorld>(dispatcher_.get(), broadphase_.get(), configuration_.get())) {
    world_->setForceUpdateAllAabbs(false);  // we update the boxes of what moved ourselves
}

BulletPhysics::~BulletPhysics() { Detach(); }

void BulletPhysics::Attach(Scene& scene) {
    Detach();
    scene_ = &scene;
    for (Collider* c : scene.FindAll<Collider>()) {
        auto e = std::make_unique<Entry>();
        e->collider = c;
        e->index = static_cast<uint32_t>(entries_.size());
        const ColliderKind kind = KindOf(*c);
        e->moving = kind != ColliderKind::Static;
        e->group = (c->IsBody() ? kBody : 0) | (c->IsTrigger() ? kTrigger : 0);
        if (!e->group) e->group = kStatic;
        e->mask = kQuery | (c->IsTrigger() ? kBody : 0) | (c->IsBody() ? kTrigger : 0);
        e->object.setUserPointer(e.get());
        e->object.setCollisionFlags(c->IsTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
        c->backendData = e.get();
        if (e->moving) moving_.push_back(e.get());
        entries_.push_back(std::move(e));
    }
    for (FirstPersonController* f : scene.FindAll<FirstPersonController>()) {
        if (!f->GetCamera()) f->SetCamera(f->Object().GetComponentInChildren<Camera>());
        Entry* capsule = nullptr;
        for (CapsuleCollider* c : f->Object().GetComponents<CapsuleCollider>())
            if (!c->IsTrigger()) {
                capsule = static_cast<Entry*>(c->backendData);
                break;
            }
        controllers_.push_back({f, capsule});
    }
    SyncAll(true);
}

void BulletPhysics::Detach() {
    for (auto& e : entries_) {
        if (e->inWorld) world_->removeCollisionObject(&e->object);
        e->collider->backendData = nullptr;
    }
    entries_.clear();
    moving_.clear();
    controllers_.clear();
    overlaps_.clear();
    scene_ = nullptr;
}

void BulletPhysics::SyncEntry(Entry& e, bool pose) {
    if (!IsLive(*e.collider)) {
        if (e.inWorld) world_->removeCollisionObject(&e.object);
        e.inWorld = false;
        return;
    }
    if (!pose && e.inWorld) return;
    const ColliderPose now = WorldPose(*e.collider);
    const bool reshape = !e.shape || !SameDims(now, e.pose);
    const bool moved = reshape || now.center != e.pose.center || now.rotation != e.pose.rotation;
    if (reshape && e.inWorld) {
        world_->removeCollisionObject(&e.object);  // Bullet keeps the old shape's cached data otherwise
        e.inWorld = false;
    }
    e.pose = now;
    if (reshape) e.MakeShape();
    if (moved) e.object.setWorldTransform(ToBt(now.rotation, now.center));
    if (!e.inWorld) {
        world_->addCollisionObject(&e.object, e.group, e.mask);
        e.inWorld = true;
    } else if (moved) {
        world_->updateSingleAabb(&e.object);
    }
}

void BulletPhysics::SyncAll(bool staticsToo) {
    for (auto& e : entries_) SyncEntry(*e, staticsToo || e->moving);
}

void BulletPhysics::FixedStep(Scene& scene, const Time& time) {
    if (&scene != scene_) Attach(scene);
    Step(time.fixedDeltaTime);
}

void BulletPhysics::AfterUpdate(Scene& scene, const Time& time) {
    if (&scene != scene_) Attach(scene);
    if (time.timeScale > 0.0f) ApplyLook();
}

void BulletPhysics::Step(float dt) {
    if (!scene_) return;
    SyncAll(true);
    for (Controller& c : controllers_) MoveController(c, dt);

    ComputeOverlaps(scratch_);
    leaves_.clear();
    enters_.clear();
    std::set_difference(overlaps_.begin(), overlaps_.end(), scratch_.begin(), scratch_.end(), std::back_inserter(leaves_));
    std::set_difference(scratch_.begin(), scratch_.end(), overlaps_.begin(), overlaps_.end(), std::back_inserter(enters_));
    overlaps_.swap(scratch_);
    if (!leaves_.empty() || !enters_.empty()) Deliver(leaves_, enters_);
}

void BulletPhysics::ComputeOverlaps(std::vector<uint64_t>& out) {
    out.clear();
    broadphase_->calculateOverlappingPairs(dispatcher_.get());
    dispatcher_->dispatchAllCollisionPairs(broadphase_->getOverlappingPairCache(), world_->getDispatchInfo(),
                                           dispatcher_.get());
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        bool touching = false;
        for (int j = 0; j < m->getNumContacts() && !touching; ++j) touching = m->getContactPoint(j).getDistance() < 0.0f;
        if (!touching) continue;
        const auto* a = static_cast<const Entry*>(m->getBody0()->getUserPointer());
        const auto* b = static_cast<const Entry*>(m->getBody1()->getUserPointer());
        if (&a->collider->Object() == &b->collider->Object()) continue;  // an object never triggers itself
        out.push_back(PairKey(a->index, b->index));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// Notices are collected before any is sent, and each is re-checked as it goes out: a notice
// may deactivate or disable either side, which then drops its overlaps silently.
void BulletPhysics::Deliver(const std::vector<uint64_t>& leaves, const std::vector<uint64_t>& enters) {
    std::vector<Behaviour*> receivers;
    const auto notify = [&](Collider& self, Collider& other, bool enter) {
        receivers.clear();
        for (auto& comp : self.Object().Components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get())) receivers.push_back(b);
        for (Behaviour* b : receivers) {
            if (!IsLive(self) || !IsLive(other)) return;
            if (enter)
                b->OnTriggerEnter(other);
            else
                b->OnTriggerExit(other);
        }
    };
    const auto send = [&](uint64_t key, bool enter) {
        if (!scene_) return;  // a notice changed the scene
        Collider& a = *entries_[key >> 32]->collider;
        Collider& b = *entries_[key & 0xffffffffu]->collider;
        notify(a, b, enter);
        notify(b, a, enter);
    };
    // Leaves first: a body teleported from one volume to another leaves before it enters.
    for (uint64_t k : leaves) send(k, false);
    for (uint64_t k : enters) send(k, true);
}

bool BulletPhysics::Overlapping(const Collider& a, const Collider& b) {
    auto* ea = static_cast<Entry*>(a.backendData);
    auto* eb = static_cast<Entry*>(b.backendData);
    if (!ea || !eb || ea == eb) return false;
    SyncEntry(*ea, true);
    SyncEntry(*eb, true);
    if (!ea->inWorld || !eb->inWorld) return false;
    struct Result : btCollisionWorld::ContactResultCallback {
        bool touching = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            if (cp.getDistance() < 0.0f) touching = true;
            return 0;
        }
    } result;
    world_->contactPairTest(&ea->object, &eb->object, result);
    return result.touching;
}

bool BulletPhysics::StartsInside(const Collider& c, const Vec3& point) {
    return Contains(c.GetShape(), WorldPose(c), point);
}

bool BulletPhysics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit) const {
    hit = RaycastHit{};
    const float length = glm::length(direction);
    if (!scene_ || !(length > 1e-6f)) return false;
    // Moved triggers and bodies (a lifted volume, a teleported player) are seen at once.
    auto* self = const_cast<BulletPhysics*>(this);
    self->SyncAll(false);

    struct FirstHit : btCollisionWorld::RayResultCallback {
        btVector3 origin;
        FirstHit(const btVector3& o) : origin(o) {
            m_collisionFilterGroup = kQuery;
            m_collisionFilterMask = kStatic | kTrigger | kBody;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
            const auto* e = static_cast<const Entry*>(r.m_collisionObject->getUserPointer());
            if (!IsLive(*e->collider) || Contains(e->collider->GetShape(), e->pose, FromBt(origin)))
                return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;
        }
    };
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction / length * kRayLength);
    FirstHit result(from);
    world_->rayTest(from, to, result);
    if (!result.hasHit()) return false;
    const auto* e = static_cast<const Entry*>(result.m_collisionObject->getUserPointer());
    hit.collider = e->collider;
    hit.object = &e->collider->Object();
    hit.distance = result.m_closestHitFraction * kRayLength;
    hit.point = origin + direction / length * hit.distance;
    return true;
}

bool BulletPhysics::RaycastFromCamera(const Camera& camera, const Vec2& viewportPoint, RaycastHit& hit) const {
    const Transform& t = camera.Object().GetTransform();
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const Vec2 ndc = viewportPoint * 2.0f - 1.0f;  // viewport origin bottom-left, y up
    const Vec3 local(ndc.x * tanHalf * camera.aspect, ndc.y * tanHalf, 1.0f);
    return Raycast(t.Position(), t.Rotation() * local, hit);
}
