/*
 * Reads one field of a component as text and compares such text with an expected value, for the
 * scenario steps. ReadField takes a "Type.field" name and answers object state, a few live states
 * and single vector axes itself; for the rest it runs the component's own Bind with a binder that
 * records values instead of setting them. CompareValue then works on that text alone, reading it
 * as comma-separated numbers where the operator needs them. Both report trouble as a message:
 * ReadField through error with a false result, CompareValue as its return value, where "" means
 * the comparison holds.
 */
#include "runtime/core/FieldReader.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Behaviour.h"
#include "platform/Binder.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace {

// A binder that hands back the current value of one named field and changes nothing.
class FieldReaderBinder : public Binder {
public:
    FieldReaderBinder(Component& c, std::string field) : component_(c), field_(std::move(field)) {}
    bool found = false;
    std::string value;
    std::vector<std::string> names;  // every field seen, for the message when none matches

    // Each overload turns its value into text without writing to the reference it is given, which
    // is the component's live field. Lists and vectors become comma-separated, the form
    // ParseNumbers splits again.
    void operator()(const char* n, bool& v) override { Seen(n, v ? "true" : "false"); }
    void operator()(const char* n, int& v) override { Seen(n, std::to_string(v)); }
    void operator()(const char* n, float& v) override { Seen(n, Describe(&v, 1)); }
    void operator()(const char* n, std::string& v) override { Seen(n, v); }
    void operator()(const char* n, Vec2& v) override { Seen(n, Describe(&v.x, 2)); }
    void operator()(const char* n, Vec3& v) override { Seen(n, Describe(&v.x, 3)); }
    void operator()(const char* n, Vec4& v) override { Seen(n, Describe(&v.x, 4)); }
    void operator()(const char* n, std::vector<int>& v) override { Seen(n, Join(v, [](int x) { return std::to_string(x); })); }
    void operator()(const char* n, std::vector<float>& v) override { Seen(n, Join(v, [](float x) { return Describe(&x, 1); })); }
    void operator()(const char* n, std::vector<std::string>& v) override { Seen(n, Join(v, [](const std::string& x) { return x; })); }
    void operator()(const char* n, nlohmann::json& v) override { Seen(n, v.dump()); }
    void operator()(const char* n, GameObject*& v) override { Seen(n, Describe(v)); }
    void operator()(const char* n, std::vector<GameObject*>& v) override { Seen(n, Join(v, [](GameObject* o) { return Describe(o); })); }
    void operator()(const char* n, std::vector<OpCall>& v) override {
        Seen(n, Join(v, [](const OpCall& c) { return Describe(c.target) + "." + c.method; }));
    }
    // This and the empty overrides below drop what is not a plain value, so reading a field
    // resolves no references and registers no operations through this binder.
    void Calls(const char*, const nlohmann::json&, std::vector<OpCall>&) override {}

protected:
    bool Reads() const override { return true; }
    void Watch(const char* n, const std::string& v) override { Seen(n, v); }
    bool References(const char*, bool, std::vector<Target>&) override { return false; }
    void Fail(const char*, const std::string&) override {}
    Component* Current() override { return &component_; }
    void AddOperation(Operation) override {}

private:
    // The first field with the wanted name wins. Names are collected even after a match, since
    // Bind runs through to its end either way.
    void Seen(const char* n, const std::string& v) {
        names.push_back(n);
        if (!found && field_ == n) found = true, value = v;
    }
    template <class L, class F>
    static std::string Join(const L& list, F text) {
        std::string out;
        for (const auto& e : list) out += (out.empty() ? "" : ",") + text(e);
        return out;
    }

    Component& component_;
    std::string field_;
};

// Succeeds only if every comma-separated part is a complete number: "1,2.5" gives {1, 2.5}, while
// "1,x" and "1.5m" are refused. On failure out may hold the parts read so far, so callers must not
// use it then.
bool ParseNumbers(const std::string& text, std::vector<float>& out) {
    out.clear();
    size_t i = 0;
    // The bound includes text.size() so that an empty text or a trailing comma still yields one
    // last, empty part, which is refused below. With "1,2," i reaches 4, the size, and the part is
    // "".
    while (i <= text.size()) {
        const size_t comma = text.find(',', i);
        const std::string part = text.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
        char* end = nullptr;
        const float v = std::strtof(part.c_str(), &end);
        if (part.empty() || *end != '\0') return false;
        out.push_back(v);
        if (comma == std::string::npos) break;
        i = comma + 1;
    }
    return !out.empty();
}

// Compares number by number and needs the same count on both sides, so "1,2" is never near
// "1,2,0". With a tolerance of 0.01, "1,2" and "1,2.005" are near.
bool Near(const std::string& a, const std::string& b, float tolerance) {
    std::vector<float> x, y;
    if (!ParseNumbers(a, x) || !ParseNumbers(b, y) || x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i] - y[i]) > tolerance) return false;
    return true;
}

// Equal text settles names and booleans; the numeric try lets different spellings of a number
// match, such as "1" and "1.0".
bool Same(const std::string& a, const std::string& b) { return a == b || Near(a, b, 1e-4f); }

std::string Text(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

}  // namespace

bool ReadField(const GameObject& object, const std::string& typeAndField, std::string& value, std::string& error) {
    // "Transform.position.z": one number of a vector.
    static const std::string axes = "xyzw";
    const size_t last = typeAndField.rfind('.');
    // Needs a one-letter ending from xyzw and an earlier dot. "Transform.position.z" has its last
    // dot at 18 and size 20, so it qualifies; "Type.x" has a single dot and stays a plain field
    // named x.
    if (last != std::string::npos && last + 2 == typeAndField.size() && axes.find(typeAndField.back()) != std::string::npos &&
        typeAndField.find('.') < last) {
        std::string whole;
        // Reads the whole vector through the same function without the axis, then picks one
        // number: for z, index 2 of "1,2,3" gives 3. The count check refuses w on a three-number
        // field.
        if (!ReadField(object, typeAndField.substr(0, last), whole, error)) return false;
        std::vector<float> numbers;
        const size_t axis = axes.find(typeAndField.back());
        if (!ParseNumbers(whole, numbers) || numbers.size() <= axis) {
            error = typeAndField.substr(0, last) + " is " + whole + ", which has no " + typeAndField.back();
            return false;
        }
        value = Binder::Describe(&numbers[axis], 1);
        return true;
    }
    const size_t dot = typeAndField.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == typeAndField.size()) {
        error = "'" + typeAndField + "' is not Type.field";
        return false;
    }
    std::string type = typeAndField.substr(0, dot);
    const std::string field = typeAndField.substr(dot + 1);
    const Transform& t = object.GetTransform();
    if (type == "Transform" || type == "GameObject") {
        Vec3 v;
        if (field == "position") v = t.Position();
        else if (field == "rotation") v = t.Euler();
        else if (field == "localPosition") v = t.LocalPosition();
        else if (field == "localRotation") v = t.LocalEuler();
        else if (field == "active") return value = object.ActiveInHierarchy() ? "true" : "false", true;
        else if (field == "activeSelf") return value = object.ActiveSelf() ? "true" : "false", true;
        else if (field == "tag") return value = object.Tag(), true;
        else {
            error = type + " has position, rotation (world, degrees), localPosition, localRotation, active, activeSelf, tag";
            return false;
        }
        // Brings angles from within one turn of zero into the range above -180 up to 180, so 270
        // reads as -90 and -180 as 180. This spares scenarios from expecting 359 for a small
        // negative turn.
        if (field == "rotation" || field == "localRotation")
            for (int i = 0; i < 3; ++i) v[i] = v[i] > 180.0f ? v[i] - 360.0f : v[i] <= -180.0f ? v[i] + 360.0f : v[i];
        value = Binder::Describe(&v.x, 3);
        return true;
    }
    int index = 0;
    // "Type#1" picks the second component of that type, as the index counts from 0; without a '#'
    // it is the first. The suffix must be cut off before the type name is compared.
    if (const size_t hash = type.find('#'); hash != std::string::npos) {
        index = std::atoi(type.c_str() + hash + 1);
        type = type.substr(0, hash);
    }
    Component* c = nullptr;
    int seen = 0;
    // The counter moves only when the type matches, because && skips seen++ otherwise, so index
    // counts components of this type and not all of the object's components.
    for (auto& each : object.Components())
        if (type == each->TypeName() && seen++ == index) c = each.get();
    if (!c) {
        error = "'" + object.Path() + "' has no " + type + (index ? " #" + std::to_string(index) : "");
        return false;
    }
    auto* behaviour = dynamic_cast<Behaviour*>(c);
    // Answered here, before Bind runs, as are the playing states below: they come from the
    // component's methods. That is also why the error message at the end adds "enabled" by hand.
    if (field == "enabled" && behaviour) return value = behaviour->Enabled() ? "true" : "false", true;
    if (auto* a = dynamic_cast<Animation*>(c); a && field == "playing") {
        value = a->IsPlaying() ? a->PlayingClip() : "none";
        return true;
    }
    if (auto* s = dynamic_cast<AudioSource*>(c); s && field == "playing") return value = s->IsPlaying() ? "true" : "false", true;
    FieldReaderBinder reader(*c, field);
    c->Bind(reader);
    if (reader.found) {
        value = reader.value;
        return true;
    }
    // Lists the names the binder saw, so a misspelt field can be corrected from the message.
    error = type + " binds no field '" + field + "' (it has:";
    for (const auto& n : reader.names) error += " " + n;
    if (behaviour) error += " enabled";
    error += ")";
    return false;
}

// Returns "" when the comparison holds, else a message saying what was expected or why the two
// sides cannot be compared.
std::string CompareValue(const std::string& what, const std::string& actual, const std::string& op,
                         const std::vector<std::string>& expected) {
    if (expected.empty()) return "nothing to compare " + what + " with";
    // Joins the words with single spaces, so an expected text such as "Main Menu" may be given as
    // two words.
    const std::string want = Text(expected);
    bool holds = false;
    if (op == "=") {
        holds = Same(actual, want);
    } else if (op == "<" || op == ">") {
        std::vector<float> a, b;
        // Ordering is defined for one number on each side; a vector such as "1,2" gets a message
        // instead of a comparison by its first number.
        if (!ParseNumbers(actual, a) || a.size() != 1 || !ParseNumbers(want, b) || b.size() != 1)
            return what + " is " + actual + "; " + op + " compares single numbers";
        holds = op == "<" ? a[0] < b[0] : a[0] > b[0];
    } else if (op == "~") {
        float tolerance = 0.01f;
        // The second word is the tolerance, so a vector has to be one word: "1,2,3 0.5" allows 0.5
        // on each number, and "1,2,3" alone allows 0.01.
        if (expected.size() == 2) tolerance = std::stof(expected[1]);
        else if (expected.size() != 1) return "usage: ~ VALUE [TOLERANCE]";
        // The huge tolerance makes this a test of shape: both sides must be numbers and equally
        // many. A mismatch there gets its own message, apart from values that are merely too far
        // off.
        if (!Near(actual, expected[0], 1e30f))
            return what + " is " + actual + ", which is not numbers like " + expected[0];
        holds = Near(actual, expected[0], tolerance);
        if (!holds) return "expected " + what + " ~ " + expected[0] + " (within " + Binder::Describe(&tolerance, 1) + "), actual " + actual;
    } else if (op == "in") {
        // One word with ".." is a range with both ends included: "0.5..1.5" splits at index 3 into
        // 0.5 and 1.5, and 1.5 itself passes. Otherwise the words are alternatives, and matching
        // one of them is enough.
        const size_t dots = want.find("..");
        if (expected.size() == 1 && dots != std::string::npos) {
            std::vector<float> a, lo, hi;
            if (!ParseNumbers(actual, a) || a.size() != 1 || !ParseNumbers(want.substr(0, dots), lo) ||
                !ParseNumbers(want.substr(dots + 2), hi))
                return what + " is " + actual + "; in A..B takes single numbers";
            holds = a[0] >= lo[0] && a[0] <= hi[0];
        } else {
            for (const auto& w : expected) holds = holds || Same(actual, w);
        }
    } else {
        return "unknown comparison '" + op + "' (= < > ~ in)";
    }
    return holds ? "" : "expected " + what + " " + op + " " + want + ", actual " + actual;
}
