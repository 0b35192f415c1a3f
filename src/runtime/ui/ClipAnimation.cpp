/*
 * Reads keyframed clips from JSON and plays them on an object and its children. Bind turns each
 * entry into a checked clip through ParseClip and ParseTrack, so playback relies on sorted keys,
 * sorted events and resolved targets. Start rewinds to a clip. From then on Advance moves the
 * time, fires the events passed through FireUpTo, and only then writes the sampled values through
 * Apply. An event may itself start a clip; the serial number shows this, and the old clip's step
 * is dropped at once.
 */
#include "runtime/ui/ClipAnimation.h"

#include <algorithm>
#include <fstream>
#include <map>

#include "platform/Binder.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "runtime/core/AssetDirs.h"

using nlohmann::json;

namespace {

struct PropertyInfo {
    ClipAnimation::Property property;
    // At most 4, since a key's value is a Vec4; components past the width stay 0.
    int width;  // numbers per key value
};

const std::map<std::string, PropertyInfo>& Properties() {
    static const std::map<std::string, PropertyInfo> table = {
        {"position", {ClipAnimation::Property::Position, 3}}, {"rotation", {ClipAnimation::Property::Rotation, 3}},
        {"scale", {ClipAnimation::Property::Scale, 3}},       {"alpha", {ClipAnimation::Property::Alpha, 1}},
        {"color", {ClipAnimation::Property::Color, 4}},       {"active", {ClipAnimation::Property::Active, 1}},
    };
    return table;
}

// A clip's paths are relative to the animated object: "" or "." is the object itself.
GameObject* ResolveRelative(GameObject& owner, std::string path) {
    // "./Door" becomes "Door", and "./" alone becomes empty, which is the owner.
    if (path.rfind("./", 0) == 0) path = path.substr(2);
    if (path.empty() || path == ".") return &owner;
    Transform* t = owner.GetTransform().Find(path);
    return t ? &t->Object() : nullptr;
}

// Each failure uses the comma operator: it sets the error text, then returns false. Keys are
// appended to out, so it must come in as a fresh track.
bool ParseTrack(const json& j, GameObject& owner, ClipAnimation::Track& out, std::string& error) {
    if (!j.is_object()) return error = "a track is {\"path\", \"property\", \"keys\"}", false;
    for (auto& [k, v] : j.items())
        if (k != "path" && k != "property" && k != "keys") return error = "unknown track field '" + k + "'", false;
    const std::string path = j.value("path", std::string("."));
    out.target = ResolveRelative(owner, path);
    if (!out.target) return error = "no child '" + path + "' below '" + owner.Path() + "'", false;
    if (!j.contains("property") || !j["property"].is_string())
        return error = "a track needs \"property\": position, rotation, scale, alpha, color or active", false;
    const std::string name = j["property"];
    auto it = Properties().find(name);
    if (it == Properties().end())
        return error = "unknown property '" + name + "' (position, rotation, scale, alpha, color, active)", false;
    out.property = it->second.property;
    const int width = it->second.width;
    // The two widget checks differ because Apply does: alpha reaches every widget below the
    // target, while color is written only to widgets on the target itself.
    if (out.property == ClipAnimation::Property::Alpha && !out.target->GetComponentInChildren<Widget>())
        return error = "no widget on or below '" + out.target->Path() + "' whose alpha could change", false;
    if (out.property == ClipAnimation::Property::Color && !out.target->GetComponent<Widget>())
        return error = "'" + out.target->Path() + "' has no widget whose color could change", false;
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
        return error = "track '" + name + "' needs \"keys\": [[time, value...], ...]", false;
    float last = -1.0f;
    for (const json& k : j["keys"]) {
        const std::string what = "track '" + name + "' key " + k.dump();
        // The time comes first, so a position key has four entries: [time, x, y, z].
        if (!k.is_array() || static_cast<int>(k.size()) != width + 1 || !k[0].is_number())
            return error = what + ": expected [time, " + std::to_string(width) + " value(s)]", false;
        ClipAnimation::Key key{k[0].get<float>(), Vec4(0.0f)};
        // Equal times are allowed. Between the first and last key, two keys at one moment make the
        // value jump, as Sample then goes on from the later one.
        if (key.time < last) return error = what + ": keys must be in time order", false;
        last = key.time;
        for (int i = 0; i < width; ++i) {
            const json& v = k[i + 1];
            // A flag may be written as true or false, or as a number that Apply compares with 0.5.
            if (out.property == ClipAnimation::Property::Active && v.is_boolean()) key.value[i] = v.get<bool>() ? 1.0f : 0.0f;
            else if (v.is_number()) key.value[i] = v.get<float>();
            else return error = what + ": values must be numbers", false;
        }
        out.keys.push_back(key);
    }
    return true;
}

// The value of a track at time t; outside the keys the nearest end's value holds. Needs at least
// one key, which ParseTrack ensures. The index found is kept in the track, which is why the track
// is not const.
Vec4 Sample(ClipAnimation::Track& tr, float t) {
    const auto& keys = tr.keys;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The first key after t. Frame to frame the time moves on a little: try the last one first.
    const auto after = [&](size_t i) { return i < keys.size() && keys[i - 1].time <= t && t < keys[i].time; };
    if (!after(tr.next)) {
        // With keys at 0, 1 and 2 s, going from 0.9 to 1.1 s only moves next from 1 to 2. A rewind
        // or a longer jump takes the binary search. The early returns above keep its result
        // between the first and last key, so both neighbours exist.
        if (after(tr.next + 1)) ++tr.next;
        else tr.next = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const ClipAnimation::Key& k) { return x < k.time; }) - keys.begin();
    }
    auto next = keys.begin() + tr.next;
    auto prev = next - 1;
    if (tr.property == ClipAnimation::Property::Active) return prev->value;  // a flag steps
    const float span = next->time - prev->time;
    // Keys of 0 at 1 s and 10 at 3 s give f = 0.25 at 1.5 s, so the value is 2.5. Angles are mixed
    // as plain numbers too: 350 to 10 turns back through 180, not across 0.
    const float f = span > 0.0f ? (t - prev->time) / span : 1.0f;
    return glm::mix(prev->value, next->value, f);
}

// Alpha fades a whole panel: the widgets of the object and of everything below it.
void SetAlpha(GameObject& o, float alpha) {
    // The alpha is overwritten, not multiplied, so a child that had its own half transparency ends
    // up with the panel's value.
    for (Widget* w : o.GetComponents<Widget>()) w->color.a = alpha;
    for (Transform* child : o.GetTransform().Children()) SetAlpha(child->Object(), alpha);
}

bool ValidClipName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

}  // namespace

bool LoadReusableClip(const std::string& name, json& out, std::string& error) {
    // The name becomes a file name: letters, digits, '-' and '_' only, so it cannot leave the folder.
    if (!ValidClipName(name)) return error = "'" + name + "' is not a clip name (letters, digits, - and _)", false;
    const std::string file = SourceAssetsDir() + "/clips/" + name + ".json";
    std::ifstream in(file);
    if (!in) return error = "no reusable clip '" + name + "' (" + file + " is missing)", false;
    try {
        in >> out;
    } catch (const json::exception& e) {
        // A malformed file becomes an error text here, so Bind can report it like any other bad
        // clip.
        return error = file + ": " + e.what(), false;
    }
    // ParseClip insists on a name; a file without one goes by its file name.
    if (out.is_object() && !out.contains("name")) out["name"] = name;
    return true;
}

// Fills out and, beside it, eventCalls: entry i describes the call of out.events[i], and Bind
// relies on that match. Tracks and events are appended, so out must be a fresh clip.
bool ClipAnimation::ParseClip(const json& j, GameObject& owner, Clip& out, json& eventCalls, std::string& error) {
    if (!j.is_object()) return error = "a clip is an object {\"name\", \"length\", \"tracks\", \"events\"} or a reusable clip's name", false;
    static const char* known[] = {"name", "length", "loop", "speed", "tracks", "events"};
    for (auto& [k, v] : j.items())
        if (std::find(std::begin(known), std::end(known), k) == std::end(known)) return error = "unknown clip field '" + k + "'", false;
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        return error = "a clip needs a \"name\"", false;
    out.name = j["name"];
    const std::string where = "clip '" + out.name + "': ";
    // Advance subtracts the length for each pass of a loop and takes a remainder by it, so it has
    // to be above 0.
    if (!j.contains("length") || !j["length"].is_number() || j["length"].get<float>() <= 0.0f)
        return error = where + "\"length\" must be a number of seconds above 0", false;
    out.length = j["length"];
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) return error = where + "\"loop\" must be true or false", false;
        out.loop = j["loop"];
    }
    // Speed 0 is valid: the clip counts as playing but its time stands still.
    if (j.contains("speed")) {
        if (!j["speed"].is_number() || j["speed"].get<float>() < 0.0f) return error = where + "\"speed\" must be a number, 0 or more", false;
        out.speed = j["speed"];
    }
    for (const json& t : j.value("tracks", json::array())) {
        Track track;
        if (!ParseTrack(t, owner, track, error)) return error = where + error, false;
        for (const Key& k : track.keys)
            if (k.time > out.length) return error = where + "a key at " + std::to_string(k.time) + " s lies past the clip's end", false;
        out.tracks.push_back(std::move(track));
    }
    eventCalls = json::array();
    const json events = j.value("events", json::array());
    if (!events.is_array()) return error = where + "\"events\" must be an array", false;
    for (const json& e : events) {
        if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("method") || !e["method"].is_string())
            return error = where + "an event is {\"time\": SECONDS, \"method\": NAME, \"target\": CHILD, \"arg\": ...}", false;
        for (auto& [k, v] : e.items())
            if (k != "time" && k != "method" && k != "target" && k != "arg") return error = where + "unknown event field '" + k + "'", false;
        const float time = e["time"];
        if (time < 0.0f || time > out.length)
            return error = where + "event '" + e["method"].get<std::string>() + "' at " + e["time"].dump() + " s lies outside the clip", false;
        // Targets are relative to the animated object; the binder resolves them from there.
        std::string target = e.value("target", std::string("."));
        // "Door" becomes "./Door"; "." and paths already starting with "./" stay as they are.
        if (target != "." && target.rfind("./", 0) != 0) target = "./" + target;
        json call = {{"target", target}, {"method", e["method"]}};
        if (e.contains("arg")) call["arg"] = e["arg"];
        // The event's call list starts empty; Bind fills it from the matching entry of eventCalls.
        out.events.push_back({time, {}});
        eventCalls.push_back(call);
    }
    // Stable order by time: events at one moment fire in the order written.
    std::vector<size_t> order(out.events.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Indices are sorted rather than events, so one order can rearrange both lists alike: times 2,
    // 1, 1 give the order 1, 2, 0. FireUpTo stops at the first event still to come, so it needs
    // them sorted.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return out.events[a].time < out.events[b].time; });
    std::vector<Event> sorted;
    json sortedCalls = json::array();
    for (size_t i : order) {
        sorted.push_back(out.events[i]);
        sortedCalls.push_back(eventCalls[i]);
    }
    out.events = std::move(sorted);
    eventCalls = std::move(sortedCalls);
    return true;
}

void ClipAnimation::Bind(Binder& b) {
    b("playOnStart", playOnStart_);
    json clips;
    b("clips", clips);
    // An object without clips is no error; Play then does nothing.
    if (clips.is_null()) return;
    if (!clips.is_array()) return b.Error("clips", "expected an array of clips");
    std::vector<json> calls;
    for (const json& entry : clips) {
        json def = entry;
        std::string error;
        if (entry.is_string() && !LoadReusableClip(entry.get<std::string>(), def, error)) return b.Error("clips", error);
        Clip clip;
        json eventCalls;
        if (!ParseClip(def, Object(), clip, eventCalls, error)) return b.Error("clips", error);
        // Clips are played by name and Find returns the first match, so a second clip of that name
        // could not be reached.
        if (Find(clip.name)) return b.Error("clips", "two clips are named '" + clip.name + "'");
        clips_.push_back(std::move(clip));
        calls.push_back(std::move(eventCalls));
    }
    // The binder keeps pointers to the calls until the scene is bound: bind them in place, once
    // the clip list no longer grows.
    for (size_t c = 0; c < clips_.size(); ++c)
        for (size_t e = 0; e < clips_[c].events.size(); ++e) b.Calls("clips", calls[c][e], clips_[c].events[e].call);
}

const ClipAnimation::Clip* ClipAnimation::Find(const std::string& name) const {
    for (const Clip& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

// Starting the clip that is already playing rewinds it. The new serial number tells a FireUpTo
// still on the stack that its clip was replaced. Nothing is posed until the next Advance.
void ClipAnimation::Start(int index) {
    current_ = index;
    time_ = 0.0f;
    nextEvent_ = 0;
    playing_ = true;
    ++serial_;
    ++starts_;
}

void ClipAnimation::Play() {
    if (!clips_.empty()) Start(0);
}

void ClipAnimation::Play(const std::string& clip) {
    // Find returns a pointer into clips_, so the subtraction gives the index. An unknown name
    // leaves the current clip running.
    if (const Clip* c = Find(clip)) Start(static_cast<int>(c - clips_.data()));
}

bool ClipAnimation::IsPlaying(const std::string& clip) const {
    return playing_ && clips_[current_].name == clip;
}

void ClipAnimation::SetSpeed(const std::string& clip, float speed) {
    // Advance reads the speed at each step, so a change during play takes effect from the current
    // time on, without a jump.
    for (Clip& c : clips_)
        if (c.name == clip) c.speed = std::max(speed, 0.0f);  // clips do not run backwards
}

void ClipAnimation::NoteActive(bool active) {
    // Only the change from inactive to active plays, so the first clip starts over each time the
    // object comes back, while repeated calls with the same state do nothing.
    if (active && !wasActive_ && playOnStart_) Play();
    wasActive_ = active;
}

// Fires the events not yet fired up to and including time t. False means one of them started a
// clip: time_ and nextEvent_ then belong to the new start, and the caller must return without
// touching them.
bool ClipAnimation::FireUpTo(float t) {
    const Clip& c = clips_[current_];
    while (nextEvent_ < c.events.size() && c.events[nextEvent_].time <= t) {
        // The index moves on before the calls run, so a clip started by one of them keeps the 0
        // that Start sets.
        const Event& e = c.events[nextEvent_++];
        const unsigned serial = serial_;
        for (const OpCall& call : e.call) RunOpCall(call, &Object());
        // Checked after all calls of the event, so the others of the same event still run when one
        // starts a clip.
        if (serial_ != serial) return false;
    }
    return true;
}

void ClipAnimation::Advance(float seconds) {
    if (!playing_) return;
    Clip& c = clips_[current_];
    float t = time_ + seconds * c.speed;
    if (c.loop) {
        // Each pass to the end fires the rest of the events, then the clip starts over.
        for (int wraps = 0; t >= c.length; ++wraps) {
            // For a 2 s clip at 1.5 s, a step of 1 s gives 2.5: events up to 2 s fire here, then
            // those up to 0.5 s after the loop.
            if (!FireUpTo(c.length)) return;
            t -= c.length;
            nextEvent_ = 0;
            // Ten passes fire at most: for a 1 s clip and t = 30.25, ten are subtracted and the
            // remainder of 20.25 leaves 0.25.
            if (wraps > 8) t = std::fmod(t, c.length);  // a huge step need not replay every pass
        }
        // Stored before the events fire; stored afterwards, it would overwrite the time of a clip
        // that an event started.
        time_ = t;
        if (!FireUpTo(t)) return;
        Apply(c, t);
        return;
    }
    const bool ended = t >= c.length;
    time_ = std::min(t, c.length);
    if (!FireUpTo(time_)) return;
    Apply(c, time_);
    // Cleared last, so the events at the very end have fired and the object rests in the clip's
    // final pose.
    if (ended) playing_ = false;
}

// Tracks are written in list order, so of two tracks on the same property of one target the later
// wins.
void ClipAnimation::Apply(Clip& c, float t) {
    for (Track& tr : c.tracks) {
        const Vec4 v = Sample(tr, t);
        Transform& x = tr.target->GetTransform();
        switch (tr.property) {
            case Property::Position: x.SetLocalPosition(Vec3(v)); break;
            case Property::Rotation: x.SetLocalEuler(Vec3(v)); break;
            case Property::Scale: x.SetLocalScale(Vec3(v)); break;
            case Property::Alpha: SetAlpha(*tr.target, v.x); break;
            case Property::Color:
                for (Widget* w : tr.target->GetComponents<Widget>()) w->color = v;
                break;
            case Property::Active:
                // A flag is on from 0.5 upwards. SetActive is called only when the state differs,
                // not at every step of the clip.
                if (tr.target->ActiveSelf() != (v.x >= 0.5f)) tr.target->SetActive(v.x >= 0.5f);
                break;
        }
    }
}
