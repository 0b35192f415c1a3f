#pragma once
// The items fixture: storages, keys, crowbars, boards, fuses, the fuse box, the cage and the
// socket side by side, and a player that is put into a zone or taken out of all of them.
#include <gtest/gtest.h>

#include <string>

#include "GameWorld.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"

class ItemsDay {
public:
    // difficulty < 0 leaves the key unset.
    explicit ItemsDay(int difficulty = -1, uint64_t seed = 1) : w(seed) {
        if (difficulty >= 0) w.prefs().SetInt("difficulty", difficulty);
        NextDay();
    }

    // The scene loaded again, as the next day sees it; the store carries over.
    void NextDay() {
        const std::string error = w.Load("game_items");
        EXPECT_EQ(error, "");
        w.Frames(1);
    }
    // Stands the player, feet on the floor, under the middle of the object's trigger volume.
    void Enter(const std::string& path) {
        GameObject* o = w.Find(path);
        ASSERT_NE(o, nullptr) << path;
        Vec3 at = o->GetTransform().Position();
        for (Collider* c : o->GetComponents<Collider>())
            if (c->IsTrigger()) at = Vec3(o->GetTransform().WorldMatrix() * glm::vec4(c->Center(), 1.0f));
        Put({at.x, 0.0f, at.z});
    }
    void Leave() { Put({0.0f, 0.0f, -30.0f}); }
    void Put(Vec3 feet) {
        w.Find("Player")->GetTransform().SetPosition(feet);
        w.Frames(3);
    }
    void Click() {
        w.Get<Button>("HUD/Controls/InteractionButton")->Click();
        w.Frames(1);
    }
    bool ButtonShown() const { return w.Active("HUD/Controls/InteractionButton"); }
    bool Playing(const std::string& path) const {
        AudioSource* s = w.Get<AudioSource>(path);
        return s && s->IsPlaying();
    }
    void Show(const std::string& path) { w.Find(path)->SetActive(true); }
    void Hide(const std::string& path) { w.Find(path)->SetActive(false); }
    // She breathes madly once the main key is gone.
    bool NurseMad() const { return w.Active("Nurse/MadBreathing") && !w.Active("Nurse/NormalBreathing"); }
    // The i-th loose crowbar the day's draw put out.
    std::string LooseCrowbar(int i) const {
        for (int c = 0; c < 4; ++c) {
            const std::string path = "Loose/C" + std::to_string(c);
            if (w.Active(path) && i-- == 0) return path;
        }
        ADD_FAILURE() << "fewer loose crowbars than asked for";
        return "Loose/C0";
    }

    GameWorld w;
};

struct ItemsWorld : ::testing::Test, ItemsDay {};
