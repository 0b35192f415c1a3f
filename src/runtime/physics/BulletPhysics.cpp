#include "runtime/physics/BulletPhysics.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/Behaviour.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "runtime/physics/Entry.h"

namespace {

using namespace physics_detail;

constexpr float kRayLength = 5000.0f;  // "unlimited": longer than any building
constexpr float kMovingBoxMargin = 0.25f;  // metres

// A moving plain trigger's broadphase box reaches this many steps of its last motion ahead, at
// most kMostLeadMetres, and kBoxSlackMetres all round: a swinging blade leaves it every few
// steps instead of every other one. Only bodies pair with it, and every overlap is still met on
// the exact shapes.
constexpr float kLeadSteps = 8.0f;
constexpr float kMostLeadMetres = 1.0f;
constexpr float kBoxSlackMetres = 0.1f;

// Relative: a turning parent gives the scale back from its matrix with rounding noise, which
// must not rebuild the shape every step.
constexpr float kDimsTolerance = 1e-5f;

bool Near(float x, float y) { return std::abs(x - y) <= kDimsTolerance * std::max(std::abs(x), std::abs(y)); }

bool SameDims(const ColliderPose& a, const ColliderPose& b) {
    return Near(a.halfExtents.x, b.halfExtents.x) && Near(a.halfExtents.y, b.halfExtents.y) &&
           Near(a.halfExtents.z, b.halfExtents.z) && Near(a.radius, b.radius) && Near(a.height, b.height);
}

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

// Bullet's default pools hold 4,096 contact manifolds and pair algorithms (4 MB, all touched at
// start); the ward's pairs are a few dozen, and a pool that runs out falls back to the heap.
std::unique_ptr<btDefaultCollisionConfiguration> MakeConfiguration() {
    constexpr int kPooledPairs = 512;
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kPooledPairs;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kPooledPairs;
    return std::make_unique<btDefaultCollisionConfiguration>(info);
}

}  // namespace

BulletPhysics::BulletPhysics()
    : configuration_(MakeConfiguration()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      world_(std::make_unique<btCollisionWorld>(dispatcher_.get(), broadphase_.get(), configuration_.get())),
      staticBroadphase_(std::make_unique<btDbvtBroadphase>()),
      staticWorld_(std::make_unique<btCollisionWorld>(dispatcher_.get(), staticBroadphase_.get(), configuration_.get())) {
    world_->setForceUpdateAllAabbs(false);  // we update the boxes of what moved ourselves
    staticWorld_->setForceUpdateAllAabbs(false);
    // A moving collider's box in the tree is this much larger, so a swinging trap is not
    // re-fitted and checked against its neighbours every step. Only the candidates grow: every
    // overlap, ray and sweep is still met on the exact shapes.
    gDbvtMargin = kMovingBoxMargin;
}

btCollisionWorld& BulletPhysics::WorldOf(const Entry& e) const { return e.group == kStatic ? *staticWorld_ : *world_; }

BulletPhysics::~BulletPhysics() { Detach(); }

void BulletPhysics::Attach(Scene& scene) {
    Detach();
    scene_ = &scene;
    for (Collider* c : scene.FindAll<Collider>()) {
        auto e = std::make_unique<Entry>();
        e->collider = c;
        e->index = static_cast<uint32_t>(entries_.size());
        e->moving = KindOf(*c) != ColliderKind::Static;
        e->group = (c->IsBody() ? kBody : 0) | (c->IsTrigger() ? kTrigger : 0);
        if (!e->group) e->group = kStatic;
        e->mask = kQuery | (c->IsTrigger() ? kBody : 0) | (c->IsBody() ? kTrigger : 0);
        e->object.setUserPointer(e.get());
        c->backendData = e.get();
        // One object's colliders come one after another.
        if (watches_.empty() || &watches_.back()->entries.front()->collider->Object() != &c->Object()) {
            watches_.push_back(std::make_unique<Watch>());
            watches_.back()->physics = this;
            c->Object().SetWatcher(watches_.back().get());
        }
        watches_.back()->entries.push_back(e.get());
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
        Controller c{f, capsule};
        if (capsule) c.standHeight = capsule->collider->Height(), c.standCenter = capsule->collider->Center();
        controllers_.push_back(c);
    }
    for (auto& e : entries_) SyncEntry(*e);
}

void BulletPhysics::Detach() {
    for (auto& e : entries_) {
        if (e->inWorld) WorldOf(*e).removeCollisionObject(&e->object);
        e->collider->backendData = nullptr;
    }
    for (auto& w : watches_) {
        GameObject& object = w->entries.front()->collider->Object();
        if (object.Watcher() == w.get()) object.SetWatcher(nullptr);
    }
    watches_.clear();
    entries_.clear();
    moving_.clear();
    changed_.clear();
    controllers_.clear();
    overlaps_.clear();
    overlapsAt_ = poses_;
    scene_ = nullptr;
}

void BulletPhysics::SyncEntry(Entry& e) {
    if (!IsLive(*e.collider)) {
        if (e.inWorld) {
            WorldOf(e).removeCollisionObject(&e.object);
            if (e.group == kStatic) ++staticEpoch_;
        }
        e.inWorld = false;
        return;
    }
    if (e.inWorld && e.Unchanged()) return;
    if (e.group == kStatic) ++staticEpoch_;
    e.Remember();
    ColliderPose now = WorldPose(*e.collider);
    const bool reshape = !e.shape || !SameDims(now, e.pose);
    if (!reshape) {  // the pose keeps the dimensions its shape was made with
        now.halfExtents = e.pose.halfExtents;
        now.radius = e.pose.radius;
        now.height = e.pose.height;
    }
    const bool moved = reshape || now.center != e.pose.center || now.rotation != e.pose.rotation;
    const Vec3 motion = now.center - e.pose.center;
    if (reshape && e.inWorld) {
        WorldOf(e).removeCollisionObject(&e.object);  // Bullet keeps the old shape's cached data otherwise
        e.inWorld = false;
    }
    e.pose = now;
    if (reshape) e.MakeShape();
    if (moved || !e.inWorld) e.posedAt = ++poses_;
    if (moved) e.object.setWorldTransform(ToBt(now.rotation, now.center));
    if (!e.inWorld) {
        WorldOf(e).addCollisionObject(&e.object, e.group, e.mask);
        e.inWorld = true;
        e.boxed = false;
    } else if (moved && e.group == kTrigger) {
        UpdateTriggerBox(e, reshape ? Vec3(0.0f) : motion);
    } else if (moved) {
        WorldOf(e).updateSingleAabb(&e.object);
    }
}

void BulletPhysics::UpdateTriggerBox(Entry& e, const Vec3& motion) {
    // The box Bullet's own update would give it.
    btVector3 low, high;
    TurnedBox(e.half, e.object.getWorldTransform(), low, high);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    low -= threshold;
    high += threshold;
    const bool inside = e.boxed && low.x() >= e.boxLow.x() && low.y() >= e.boxLow.y() && low.z() >= e.boxLow.z() &&
                        high.x() <= e.boxHigh.x() && high.y() <= e.boxHigh.y() && high.z() <= e.boxHigh.z();
    // The same box again keeps it among the moving ones, so it is not refitted into the still set.
    btBroadphaseProxy* proxy = e.object.getBroadphaseHandle();
    if (inside) return broadphase_->setAabb(proxy, e.boxLow, e.boxHigh, dispatcher_.get());
    Vec3 lead = motion * kLeadSteps;
    if (glm::length(lead) > kMostLeadMetres) lead *= kMostLeadMetres / glm::length(lead);
    const btVector3 ahead = ToBt(lead), slack(kBoxSlackMetres, kBoxSlackMetres, kBoxSlackMetres);
    e.boxLow = low;
    e.boxLow.setMin(low + ahead);
    e.boxLow -= slack;
    e.boxHigh = high;
    e.boxHigh.setMax(high + ahead);
    e.boxHigh += slack;
    e.boxed = true;
    broadphase_->setAabb(proxy, e.boxLow, e.boxHigh, dispatcher_.get());
    // The tree holds the box with its margin round it: the shape may go on to that box before
    // the tree is told again, so it is re-fitted (and checked against its neighbours) less often.
    const btDbvtVolume& held = static_cast<btDbvtProxy*>(proxy)->leaf->volume;
    e.boxLow = held.Mins();
    e.boxHigh = held.Maxs();
}

void BulletPhysics::Watch::ObjectChanged(GameObject&) {
    for (Entry* e : entries)
        if (!e->changed) {
            e->changed = true;
            physics->changed_.push_back(e);
        }
}

void BulletPhysics::SyncChanged() {
    syncing_.swap(changed_);
    for (Entry* e : syncing_) {
        e->changed = false;
        SyncEntry(*e);
    }
    syncing_.clear();
}

void BulletPhysics::SyncMoving() {
    for (Entry* e : moving_) SyncEntry(*e);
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
    SyncChanged();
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
    const btBroadphasePairArray& pairs = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const auto* a = static_cast<const Entry*>(static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject)->getUserPointer());
        const auto* b = static_cast<const Entry*>(static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject)->getUserPointer());
        if (&a->collider->Object() == &b->collider->Object()) continue;  // an object never triggers itself
        const uint64_t key = PairKey(a->index, b->index);
        // Neither posed since the last step: a pair already in the cache then, met the same way.
        const bool still = a->posedAt <= overlapsAt_ && b->posedAt <= overlapsAt_;
        if (still ? std::binary_search(overlaps_.begin(), overlaps_.end(), key) : Touching(*a, *b)) out.push_back(key);
    }
    std::sort(out.begin(), out.end());
    overlapsAt_ = poses_;
}

// Overlap only, no penetration depth: GJK on the shapes without their margins, then the margins
// (the capsule's radius, the box's rounding) decide.
bool BulletPhysics::Touching(const Entry& a, const Entry& b) {
    const auto* sa = static_cast<const btConvexShape*>(a.shape.get());
    const auto* sb = static_cast<const btConvexShape*>(b.shape.get());
    btGjkEpaSolver2::sResults r;
    const btVector3 guess = b.object.getWorldTransform().getOrigin() - a.object.getWorldTransform().getOrigin();
    if (!btGjkEpaSolver2::Distance(sa, a.object.getWorldTransform(), sb, b.object.getWorldTransform(), guess, r))
        return r.status == btGjkEpaSolver2::sResults::Penetrating;
    return r.distance < sa->getMargin() + sb->getMargin();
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
    SyncEntry(*ea);
    SyncEntry(*eb);
    return ea->inWorld && eb->inWorld && Touching(*ea, *eb);
}

bool BulletPhysics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, RayStops stops) const {
    hit = RaycastHit{};
    const float length = glm::length(direction);
    if (!scene_ || !(length > 1e-6f)) return false;
    const Vec3 dir = direction / length;
    // Triggers and bodies moved since the step (a lifted volume, a teleported player) are seen
    // at once, and so is anything switched off; a static switched on or moved waits for the step.
    const_cast<BulletPhysics*>(this)->SyncMoving();

    // The broadphase walks the boxes along the ray; each shape is then met exactly.
    struct Nearest : btBroadphaseRayCallback {
        Vec3 origin, dir;
        bool skipZones;
        float best = kRayLength;
        const Entry* entry = nullptr;
        Nearest(const Vec3& o, const Vec3& d, bool skip) : origin(o), dir(d), skipZones(skip) {
            for (int i = 0; i < 3; ++i) {
                m_rayDirectionInverse[i] = d[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / d[i];
                m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
            }
            m_lambda_max = kRayLength;
        }
        bool process(const btBroadphaseProxy* proxy) override {
            if (!(proxy->m_collisionFilterMask & kQuery)) return true;
            const auto* e = static_cast<const Entry*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
            if (skipZones && e->collider->IsTrigger() && !e->collider->IsBody()) return true;
            float t = 0.0f;
            if (IsLive(*e->collider) && RayEnters(e->collider->GetShape(), e->pose, origin, dir, t) && t < best) {
                best = t;
                entry = e;
            }
            return true;
        }
    } nearest(origin, dir, stops == RayStops::SkipZones);
    broadphase_->rayTest(ToBt(origin), ToBt(origin + dir * kRayLength), nearest);
    staticBroadphase_->rayTest(ToBt(origin), ToBt(origin + dir * kRayLength), nearest);
    if (!nearest.entry) return false;
    hit.collider = nearest.entry->collider;
    hit.object = &hit.collider->Object();
    hit.distance = nearest.best;
    hit.point = origin + dir * nearest.best;
    return true;
}

bool BulletPhysics::RaycastFromCamera(const Camera& camera, const Vec2& viewportPoint, RaycastHit& hit,
                                      RayStops stops) const {
    const Transform& t = camera.Object().GetTransform();
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const Vec2 ndc = viewportPoint * 2.0f - 1.0f;  // viewport origin bottom-left, y up
    const Vec3 local(ndc.x * tanHalf * camera.aspect, ndc.y * tanHalf, 1.0f);
    return Raycast(t.Position(), t.Rotation() * local, hit, stops);
}
