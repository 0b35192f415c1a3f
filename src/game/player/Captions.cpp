/*
 * Shows text rows for the captioned sounds the listener can hear. Start gathers the scene's
 * captioned sources once; each LateUpdate while shown then ages the current lines, gathers the
 * sources that are playing and in reach, and hands one entry per caption to Hear, which refreshes
 * its line or adds one. Paint copies lines onto the row objects by index, so it has to follow a
 * change to lines or shown. Ageing comes before hearing, which lets a sound still playing refill
 * its line in the same frame.
 */
#include "game/player/Captions.h"

#include <algorithm>
#include <cmath>

#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Ui.h"

namespace {
// Beyond 45 degrees off the view's axis a sound is to one side.
constexpr float SIDE_SLOPE = 1.0f;
// Closer than this the direction means little.
constexpr float NEAR_METRES = 0.5f;
}  // namespace

void Captions::Bind(Binder& b) {
    // At least one row is asked for because Hear makes room by erasing the first line when
    // lines.size() reaches Rows.size(), and with no rows that test would hold on an empty list.
    b("Rows", Rows, AtLeast{1});
    b.Op("SetShown", &Captions::SetShown);
    b.Op("IsShown", &Captions::IsShown);
}

void Captions::Start() {
    sources.clear();
    // The scan happens once, so a source without a caption at this point gets no row later. The
    // pointers are borrowed and have to stay valid while LateUpdate runs.
    for (const AudioSource* s : GetScene().FindAll<AudioSource>())
        if (!s->Caption().empty()) sources.push_back(s);
    Paint();
}

void Captions::SetShown(bool on) {
    shown = on;
    if (!on) lines.clear();
    Paint();
}

Captions::Direction Captions::DirectionOf(const Vec3& position, const Quat& rotation, const Vec3& source) {
    // The view's axes laid flat; looking straight down, the top of the view points ahead.
    Vec3 ahead = rotation * Vec3(0, 0, 1);
    ahead.y = 0.0f;
    if (glm::length(ahead) < 1e-3f) ahead = rotation * Vec3(0, 1, 0), ahead.y = 0.0f;
    if (glm::length(ahead) < 1e-3f) return Direction::NONE;
    ahead = glm::normalize(ahead);
    const Vec3 right(ahead.z, 0.0f, -ahead.x);  // +x when looking along +z
    Vec3 to = source - position;
    to.y = 0.0f;
    // Height is already dropped, so a source 4 m overhead but 0.3 m away on the floor has no
    // direction.
    if (glm::length(to) < NEAR_METRES) return Direction::NONE;
    const float forward = glm::dot(to, ahead), side = glm::dot(to, right);
    // Equal parts count as ahead or behind: side 3 and forward 3 give AHEAD, while side 3 and
    // forward 2 give RIGHT.
    if (std::abs(side) > SIDE_SLOPE * std::abs(forward)) return side > 0.0f ? Direction::RIGHT : Direction::LEFT;
    return forward >= 0.0f ? Direction::AHEAD : Direction::BEHIND;
}

std::string Captions::LineOf(const std::string& caption, Direction direction) {
    switch (direction) {
        case Direction::LEFT: return "\u00ab " + caption;
        case Direction::RIGHT: return caption + " \u00bb";
        case Direction::AHEAD: return caption + " ahead";
        case Direction::BEHIND: return caption + " behind";
        case Direction::NONE: break;
    }
    return caption;
}

void Captions::LateUpdate() {
    if (!shown) return;
    const float dt = GetTime().deltaTime;
    for (Line& l : lines) l.life -= dt;
    std::erase_if(lines, [](const Line& l) { return l.life <= 0.0f; });
    const Camera* cam = GetScene().MainCamera();
    if (!cam) return Paint();
    const Transform& view = cam->Object().GetTransform();
    // One row per caption: of several sources saying the same, the nearest gives the side.
    std::vector<std::pair<const AudioSource*, float>> heard;
    for (const AudioSource* s : sources) {
        if (!s->IsPlaying()) continue;
        const float d = glm::distance(s->Object().GetTransform().Position(), view.Position());
        if (!s->Reaches(d)) continue;
        auto same = std::find_if(heard.begin(), heard.end(), [&](const auto& h) { return h.first->Caption() == s->Caption(); });
        if (same == heard.end()) heard.emplace_back(s, d);
        else if (d < same->second) *same = {s, d};
    }
    for (const auto& [s, d] : heard) {
        const Direction dir =
            s->IsSpatial() ? DirectionOf(view.Position(), view.Rotation(), s->Object().GetTransform().Position()) : Direction::NONE;
        Hear(s->Caption(), dir);
    }
    Paint();
}

void Captions::Hear(const std::string& caption, Direction direction) {
    auto it = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.caption == caption; });
    if (it == lines.end()) {
        if (lines.size() >= Rows.size()) lines.erase(lines.begin());
        lines.push_back({caption, "", 1, 0.0f});
        it = lines.end() - 1;
    }
    it->text = LineOf(caption, direction);
    it->align = direction == Direction::LEFT ? 0 : direction == Direction::RIGHT ? 2 : 1;
    // This makes 3 seconds: Paint clamps life / 1 to 1, so the row is full for 2 seconds, and at
    // 0.5 left its text has alpha 0.5 and its backing 0.3.
    it->life = HOLD_SECONDS + FADE_SECONDS;
}

void Captions::Paint() {
    for (size_t i = 0; i < Rows.size(); ++i) {
        GameObject* row = Rows[i];
        if (!row) continue;
        const bool used = shown && i < lines.size();
        row->SetActive(used);
        if (!used) continue;
        const float alpha = std::clamp(lines[i].life / FADE_SECONDS, 0.0f, 1.0f);
        if (Image* back = row->GetComponent<Image>()) back->color.a = BACKING_ALPHA * alpha;
        if (Text* text = row->GetComponentInChildren<Text>()) {
            text->SetText(lines[i].text);
            text->align = lines[i].align;
            text->color.a = alpha;
        }
    }
}
