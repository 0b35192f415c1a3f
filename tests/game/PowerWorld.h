#pragma once
// The power-and-weapons fixture: the player at the origin with the gun's script, the Nurse to the
// north, the cage east, a wall west, open space south; pickups and the power room far behind.
#include <string>

#include "GameWorld.h"
#include "platform/Animation.h"
#include "platform/Input.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"

struct PowerWorld {
    GameWorld w;

    // Loads a day of the fixture with these stored values set first.
    explicit PowerWorld(std::initializer_list<std::pair<const char*, int>> stored = {}) {
        for (auto& [key, value] : stored) w.prefs().SetInt(key, value);
        Day();
    }
    void Day() {
        const std::string error = w.Load("game_power");
        if (!error.empty()) ADD_FAILURE() << error;
        w.Frames(1);
    }
    int Stored(const char* key) const { return w.prefs().GetInt(key, -1); }

    // Stands in the zone of the object (or back at the origin), as walking there would.
    void Enter(const std::string& path) {
        Leave();
        w.Find("Player")->GetTransform().SetPosition(w.Find(path)->GetTransform().Position());
        w.Frames(3);
    }
    void Leave() {
        w.Find("Player")->GetTransform().SetPosition({0, 1, 0});
        w.Frames(3);
    }
    Button& Use() const { return *w.Get<Button>("HUD/Use"); }
    void Click() { Use().Click(); }
    bool Offered() const { return Use().Object().ActiveSelf() && Use().ListenerCount() > 0; }

    // Turns the player to face north 0, east 90, south 180, west -90 (at the origin).
    void Face(float yaw) {
        Leave();
        w.Find("Player")->GetTransform().SetEuler({0, yaw, 0});
        w.Frames(1);
    }
    bool Playing(const std::string& path) const { return w.Get<AudioSource>(path)->IsPlaying(); }
    bool TipShown(const std::string& name) const { return w.Active("HUD/Tips/" + name); }
    // Lets the tip on screen fade out, so the next one can show.
    void TipsGone() { w.Seconds(11.0f); }
    bool Recoiling() const { return w.Get<Animation>("Player/Camera/Gun")->IsPlaying(); }
};
