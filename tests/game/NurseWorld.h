#pragma once
// The ward of the Nurse tests (tests/fixtures/nurse_ward.json): a three-spot patrol loop, two
// relocation points, the player, the HUD; and a fixture that loads it, optionally changed.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "GameWorld.h"
#include "game/nurse/Nurse.h"
#include "game/player/MovementControls.h"
#include "game/player/PlayerControl.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/CharacterController.h"
#include "platform/NavAgent.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Registry.h"
#include "runtime/ui/ClipAnimation.h"
#include "support/TestScenes.h"

using json = nlohmann::json;

// The ward fixture as JSON, for a test to change before loading it.
inline json Ward() {
    std::ifstream in(std::string(NW_FIXTURES) + "/nurse_ward.json");
    return json::parse(in);
}
inline json& ObjectNamed(json& scene, const std::string& name) {
    for (json& o : scene["objects"])
        if (o["name"] == name) return o;
    throw std::runtime_error("no object " + name);
}

// What a room's hiding zone does when the Nurse leaves it (the building's rooms do the same).
class RoomLeave : public Behaviour {
public:
    void Bind(Binder& b) override { b("nurse", nurse); }
    void OnTriggerExit(Collider& other) override {
        if (other.Object().Tag() == "Enemy" && nurse) nurse->UntrapNurse();
    }

private:
    Nurse* nurse = nullptr;
};

struct NurseTest : ::testing::Test {
    GameWorld w;
    Nurse* nurse = nullptr;
    NavAgent* agent = nullptr;
    PlayerControl* player = nullptr;
    MovementControls* movement = nullptr;

    // difficulty: nullopt leaves the key missing.
    void Start(std::optional<int> difficulty = 0, int mainKey = 0, const std::function<void(json&)>& edit = {}) {
        if (difficulty) w.prefs().SetInt("difficulty", *difficulty);
        w.prefs().SetInt("mainkey", mainKey);
        if (edit) {
            w.runtime->registry.Add<RoomLeave>("RoomLeave");
            json scene = Ward();
            edit(scene);
            ASSERT_EQ(LoadSceneText(*w.runtime->engine, scene.dump(), "nurse_ward_changed"), "");
        } else {
            ASSERT_EQ(w.Load("nurse_ward"), "");
        }
        nurse = w.First<Nurse>();
        agent = w.Get<NavAgent>("Nurse");
        player = w.First<PlayerControl>();
        movement = w.First<MovementControls>();
        ASSERT_TRUE(nurse && agent && player && movement);
    }
    Vec3 Pos(const std::string& path) { return w.Find(path)->GetTransform().Position(); }
    Vec3 NursePos() { return Pos("Nurse"); }
    void PutPlayer(const Vec3& p) { w.Find("Player")->GetTransform().SetPosition(p); }
    Animation* Body() { return w.Get<Animation>("Nurse/Body"); }
    float WalkClipSpeed() {
        for (const auto& c : w.Get<ClipAnimation>("Nurse/Body")->Clips())
            if (c.name == "nurse-walking") return c.speed;
        return -1.0f;
    }
    bool Hiding(bool h) {
        player->SetHiding(h);
        return h;
    }
    bool Playing(const std::string& path) { return w.Get<AudioSource>(path)->IsPlaying(); }
    // Runs until the agent's speed is the given one; the seconds it took, or -1.
    float SecondsUntilSpeed(float speed, float limit) {
        for (float t = 0.0f; t < limit; t += 0.05f) {
            if (agent->Speed() == speed) return t;
            w.Seconds(0.05f);
        }
        return -1.0f;
    }
    // Runs the clock and reports the largest jump of the Nurse within one frame.
    float LargestStep(float seconds) {
        float largest = 0.0f;
        Vec3 last = NursePos();
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            w.Frames(1);
            largest = std::max(largest, glm::distance(last, NursePos()));
            last = NursePos();
        }
        return largest;
    }
};
