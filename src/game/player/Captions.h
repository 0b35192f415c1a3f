#pragma once
// Captions for the sounds a player must not miss: while a captioned source sounds within its
// hearing range, a row near the top of the screen names it ("[Footsteps] »") with the side it
// comes from in the player's view (marked, and the text leaning to that side); the row holds a
// moment after the sound ends, then fades.
// Rows stack, the oldest on top; when all are taken the oldest gives way.
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"

class AudioSource;

class Captions : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;
    void LateUpdate() override;

    // The settings' switch: off clears and hides every row.
    void SetShown(bool on);
    bool IsShown() const { return shown; }

    enum class Direction { NONE, AHEAD, BEHIND, LEFT, RIGHT };
    // Where source lies for a listener at position looking along rotation, on the floor's plane.
    static Direction DirectionOf(const Vec3& position, const Quat& rotation, const Vec3& source);
    // The row's text: the caption with its direction mark.
    static std::string LineOf(const std::string& caption, Direction direction);

    struct Line {
        std::string caption;
        std::string text;  // with its direction mark
        int align;         // the row's text leans to the sound's side: 0 left, 1 centre, 2 right
        float life;  // seconds left; the row fades over the last FADE_SECONDS
    };
    // Oldest first, as shown from the top.
    const std::vector<Line>& Lines() const { return lines; }

    static constexpr float HOLD_SECONDS = 2.0f;  // full after the sound is last heard
    static constexpr float FADE_SECONDS = 1.0f;
    static constexpr float BACKING_ALPHA = 0.6f;  // the dark strip behind a row's text

private:
    void Hear(const std::string& caption, Direction direction);
    void Paint();

    std::vector<GameObject*> Rows;  // top first: an Image strip with a Text child each
    bool shown = false;
    std::vector<const AudioSource*> sources;  // the scene's captioned ones
    std::vector<Line> lines;
};
