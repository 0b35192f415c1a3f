#pragma once
// The "Animation" component: named clips of keyframed tracks (local position / rotation / scale of
// the object or a child, widget colour, and alpha of every widget on and below the target, active
// flag), linearly interpolated, with events
// that call operations at set times. One clip plays at a time; the first is the default.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Animation.h"
#include "platform/Math.h"
#include "platform/Operation.h"

class ClipAnimation : public Animation {
public:
    enum class Property { Position, Rotation, Scale, Alpha, Color, Active };
    struct Key {
        float time;   // seconds from the clip's start
        Vec4 value;   // xyz for transforms, x for alpha and active, rgba for colour
    };
    struct Track {
        GameObject* target = nullptr;  // the object or a child
        Property property = Property::Position;
        std::vector<Key> keys;         // ascending time
        size_t next = 1;               // the key after the playing time when last sampled
    };
    struct Event {
        float time = 0.0f;
        std::vector<OpCall> call;      // exactly one once bound
    };
    struct Clip {
        std::string name;
        float length = 1.0f;           // seconds
        bool loop = false;
        float speed = 1.0f;
        std::vector<Track> tracks;
        std::vector<Event> events;     // ascending time
    };

    void Play() override;
    void Play(const std::string& clip) override;
    bool IsPlaying() const override { return playing_; }
    bool IsPlaying(const std::string& clip) const override;
    std::string PlayingClip() const override { return playing_ ? clips_[current_].name : std::string(); }
    void SetSpeed(const std::string& clip, float speed) override;

    // Advances the playing clip by seconds of game time: fires the events passed, applies the tracks.
    void Advance(float seconds);
    // Plays the default clip each time the object becomes active ("playOnStart").
    void NoteActive(bool active);

    // Counts every clip started in any animation: unchanged, no clip began to play.
    static uint64_t Starts() { return starts_; }

    const std::vector<Clip>& Clips() const { return clips_; }
    float PlayTime() const { return time_; }
    void Bind(Binder& b) override;

    // Reads one clip; false with the reason in error. Event calls are left for the binder.
    static bool ParseClip(const nlohmann::json& j, GameObject& owner, Clip& out, nlohmann::json& eventCalls,
                          std::string& error);

private:
    const Clip* Find(const std::string& name) const;
    void Start(int index);
    bool FireUpTo(float t);  // false when an event restarted playback
    void Apply(Clip& c, float t);

    std::vector<Clip> clips_;
    bool playOnStart_ = false;
    bool wasActive_ = false;
    int current_ = -1;
    bool playing_ = false;
    float time_ = 0.0f;
    size_t nextEvent_ = 0;
    unsigned serial_ = 0;  // counts Play calls, so an event that restarts playback is noticed
    static inline uint64_t starts_ = 0;
};

// The reusable clip "NAME" from assets/clips/NAME.json; false with the reason in error.
bool LoadReusableClip(const std::string& name, nlohmann::json& out, std::string& error);
