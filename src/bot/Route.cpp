/*
 * Builds a fixed graph of named floor points and answers two questions over it: which legs to walk
 * from one place to another, and how long the shortest walk is. The constructor fills the points
 * and their two-way links once, and an index into one list is an index into the other. Both
 * queries first turn a position into an area, then into one or more waypoints to join the graph
 * at, then run the same shortest-path search. Planning follows the predecessors back into a chain
 * of legs, while measuring keeps only the best total. Heights are ignored throughout; distances
 * use x and z.
 */
#include "bot/Route.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace {

struct Area {
    const char* name;
    float x0, x1, z0, z1;  // metres
    const char* entry;     // for a room: its door waypoint; "" for a corridor (its nearest waypoint)
};

// From the floor plan; the wards and side rooms are entered through their doors only.
constexpr Area AREAS[] = {
    {"Ward1", 0, 11, 22, 32, "Ward1Door"},       {"Ward2", 12, 23, 22, 32, "Ward2Door"},
    {"Ward3", 0, 11, 8, 18, "Ward3Door"},        {"Ward4", 12, 23, 8, 18, "Ward4Door"},
    {"Ward5", 41, 52, 22, 32, "Ward5Door"},      {"Ward6", 41, 52, 8, 18, "Ward6Door"},
    {"NurseRoom", 53, 64, 22, 32, "NurseDoor"},  {"PowerRoom", 53, 64, 8, 18, "PowerInside"},
    {"Storeroom", 20, 44, 40, 52, "Storeroom"},  {"NorthCorridor", 30, 34, 28, 40, ""},
    {"WestCorridor", 0, 24, 18, 22, ""},         {"EastCorridor", 40, 64, 18, 22, ""},
    {"Hall", 24, 40, 12, 28, ""},                {"SouthCorridor", 28, 36, 0, 12, ""},
};

float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Lets Entry pick a waypoint that counts as another area's. From (5.5, 21) in WestCorridor,
// Ward1Door is 1 m away and belongs to Ward1, yet it beats WestEnd at 1.4 m.
constexpr float BORDER_METRES = 2.5f;
// South12 at z 12.5 is just outside SouthCorridor, which ends at z 12, and counts as one of its
// entries only through this margin.
constexpr float EDGE = 0.5f;  // metres: a waypoint this close to an area's edge is reached from inside it

}  // namespace

Route::Route() {
    // The corridors' ways round their tripwires (west: north of the first, south of the second;
    // east: north of its wire) and between the Hall's foot traps.
    const auto p = [&](const char* name, float x, float z, const char* door = "", const char* axe = "") {
        points_.push_back({name, Vec3(x, 0, z), door, axe});
    };
    p("WestEnd", 5.5f, 19.6f);
    p("Ward1Door", 5.5f, 22.0f, "Building/Ward1/Doors/Door");
    p("Ward3Door", 5.5f, 18.0f, "Building/Ward3/Doors/Door");
    p("West10", 10.5f, 21.0f);
    p("West12N", 12.3f, 21.0f);
    p("West12S", 12.7f, 19.2f);
    p("West15", 15.2f, 19.2f);
    p("Ward2Door", 17.5f, 22.0f, "Building/Ward2/Doors/Door");
    p("Ward4Door", 17.5f, 18.0f, "Building/Ward4/Doors/Door");
    p("West19", 19.5f, 19.3f);
    p("West23", 23.0f, 19.3f);
    p("HallWest", 25.0f, 19.5f);
    p("HallMiddle", 32.0f, 20.5f);
    p("HallEast", 40.0f, 20.2f);
    p("HallNorth", 33.5f, 27.0f);
    // An axe is stored on the southern waypoint of its stretch, so Axe1 hangs between here and
    // NorthMiddle. A waypoint inserted on that stretch would have to take this into account.
    p("NorthSouthEnd", 32.0f, 30.6f, "", "Building/NorthCorridor/Hazards/Axe1");
    p("NorthMiddle", 32.0f, 34.0f, "", "Building/NorthCorridor/Hazards/Axe2");
    p("NorthTop", 32.0f, 39.0f);
    p("Storeroom", 32.0f, 44.0f);
    p("HallSouth", 32.0f, 16.0f);
    p("South12", 32.0f, 12.5f);
    p("South5", 32.0f, 5.0f);
    p("Lobby", 31.5f, 3.8f);
    p("ExitStep", 31.5f, 2.4f);
    p("East46", 46.5f, 20.6f);
    p("Ward5Door", 46.5f, 22.0f, "Building/Ward5/Doors/Door");
    p("Ward6Door", 46.5f, 18.0f, "Building/Ward6/Doors/Door");
    p("East50", 50.5f, 21.2f);
    p("East54", 54.5f, 21.2f);
    p("NurseDoor", 58.5f, 22.0f, "Building/NurseRoom/Doors/Door");
    p("PowerOutside", 58.5f, 19.6f);
    p("PowerInside", 58.5f, 16.0f);
    // Sized after the last point is added, since links_ is indexed by position in points_.
    links_.resize(points_.size());
    const auto link = [&](const char* a, const char* b) {
        // Both names must match a point exactly: the index is the found pointer's offset from the
        // start of points_.
        const int i = static_cast<int>(Find(a) - points_.data()), j = static_cast<int>(Find(b) - points_.data());
        links_[i].push_back(j);
        links_[j].push_back(i);
    };
    link("WestEnd", "Ward1Door");
    link("WestEnd", "Ward3Door");
    link("Ward1Door", "Ward3Door");
    link("WestEnd", "West10");
    link("West10", "West12N");
    // The only link joining the west end to the rest of the building; every route to Ward1 or
    // Ward3 from elsewhere crosses here.
    link("West12N", "West12S");
    link("West12S", "West15");
    link("West15", "Ward2Door");
    link("West15", "Ward4Door");
    link("West15", "West19");
    link("West19", "West23");
    link("West23", "HallWest");
    link("HallWest", "HallMiddle");
    link("HallMiddle", "HallEast");
    link("HallMiddle", "HallNorth");
    link("HallNorth", "NorthSouthEnd");
    link("NorthSouthEnd", "NorthMiddle");
    link("NorthMiddle", "NorthTop");
    link("NorthTop", "Storeroom");
    link("HallMiddle", "HallSouth");
    link("HallSouth", "South12");
    link("South12", "South5");
    link("South5", "Lobby");
    link("Lobby", "ExitStep");
    link("HallEast", "East46");
    link("East46", "Ward5Door");
    link("East46", "Ward6Door");
    link("East46", "East50");
    link("East50", "East54");
    link("East54", "NurseDoor");
    link("East54", "PowerOutside");
    link("PowerOutside", "PowerInside");
}

// The pointer goes into points_, which grows only in the constructor, so it holds as long as this
// Route does. An unknown name gives nullptr.
const Waypoint* Route::Find(const std::string& name) const {
    for (const Waypoint& w : points_)
        if (w.name == name) return &w;
    return nullptr;
}

// Edges are inclusive and the first match in AREAS wins, so the table's order matters: HallEast at
// x 40 lies in both EastCorridor and Hall, and counts as EastCorridor.
std::string Route::AreaAt(const Vec3& p) const {
    for (const Area& a : AREAS)
        if (p.x >= a.x0 && p.x <= a.x1 && p.z >= a.z0 && p.z <= a.z1) return a.name;
    return "";
}

// The waypoints a point of an area is walked to from directly: a room's door, else every
// waypoint of its open area (and those on its border).
std::vector<int> Route::Entries(const Vec3& p) const {
    const std::string area = AreaAt(p);
    for (const Area& a : AREAS)
        if (area == a.name && *a.entry) return {static_cast<int>(Find(a.entry) - points_.data())};
    std::vector<int> out;
    for (const Area& a : AREAS) {
        if (area != a.name) continue;
        for (size_t i = 0; i < points_.size(); ++i) {
            const Vec3& w = points_[i].at;
            if (w.x >= a.x0 - EDGE && w.x <= a.x1 + EDGE && w.z >= a.z0 - EDGE && w.z <= a.z1 + EDGE)
                out.push_back(static_cast<int>(i));
        }
    }
    // Outside every area nothing was gathered, so the nearest waypoint stands in and callers get
    // at least one entry.
    if (out.empty()) out.push_back(Entry(p));
    return out;
}

// Dijkstra's search from several starts at once: every entry with a finite cost is a seed. Seeds
// keep their predecessor unless a cheaper way reaches them, which is where a chain walked
// backwards stops.
void Route::Spread(std::vector<float>& cost, std::vector<int>* back) const {
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    for (size_t i = 0; i < cost.size(); ++i)
        if (cost[i] < std::numeric_limits<float>::max()) open.push({cost[i], static_cast<int>(i)});
    while (!open.empty()) {
        const auto [c, i] = open.top();
        open.pop();
        // A waypoint is queued again each time its cost drops; the older, dearer copies are
        // dropped here.
        if (c > cost[i]) continue;
        for (int j : links_[i]) {
            const float cj = c + Flat(points_[i].at, points_[j].at);
            if (cj < cost[j]) {
                cost[j] = cj, open.push({cj, j});
                if (back) (*back)[j] = i;
            }
        }
    }
}

float Route::Metres(const Vec3& from, const Vec3& to) const {
    const std::string a = AreaAt(from);
    // Straight at any length, whereas Plan goes straight only below 12 m, so the two can differ on
    // long walks within one area.
    if (!a.empty() && a == AreaAt(to)) return Flat(from, to);
    std::vector<float> cost(points_.size(), std::numeric_limits<float>::max());
    // Each entry starts at its own walking distance, so the search weighs all ways out of an open
    // area. From (5.5, 26) in Ward1 to (5.5, 14) in Ward3: 4 m to the door, 4 across, 4 in, 12 in
    // all.
    for (int i : Entries(from)) cost[i] = Flat(from, points_[i].at);
    Spread(cost, nullptr);
    float best = std::numeric_limits<float>::max();
    for (int i : Entries(to)) best = std::min(best, cost[i] + Flat(points_[i].at, to));
    return best;
}

int Route::Entry(const Vec3& p) const {
    const std::string area = AreaAt(p);
    for (const Area& a : AREAS)
        if (area == a.name && *a.entry) return static_cast<int>(Find(a.entry) - points_.data());
    // A corridor: its nearest waypoint; any waypoint when outside every area.
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < points_.size(); ++i) {
        const float d = Flat(points_[i].at, p);
        // A waypoint on the line between two open areas serves both.
        const bool sameArea = area.empty() || AreaAt(points_[i].at) == area || d < BORDER_METRES;
        if (sameArea && d < bestDistance) bestDistance = d, best = static_cast<int>(i);
    }
    return best;
}

std::vector<Leg> Route::Plan(const Vec3& from, const Vec3& to) const {
    std::vector<Leg> legs;
    const std::string a = AreaAt(from), b = AreaAt(to);
    // Longer walks take the waypoints even inside one area: (2, 20) to (20, 20) in WestCorridor is
    // 18 m and must go round the tripwires.
    if (!a.empty() && a == b && Flat(from, to) < 12.0f) {
        legs.push_back({to, nullptr});
        return legs;
    }
    // One entry at each end, the nearest for a corridor, and the walk to it is not costed; Metres
    // compares all entries instead.
    const int start = Entry(from), goal = Entry(to);
    std::vector<float> cost(points_.size(), std::numeric_limits<float>::max());
    std::vector<int> back(points_.size(), -1);
    cost[start] = 0.0f;
    Spread(cost, &back);
    std::vector<int> chain;
    for (int i = goal; i != -1; i = back[i]) chain.push_back(i);
    std::reverse(chain.begin(), chain.end());
    // Skip the first waypoint when it lies behind us on the way to the second.
    size_t first = 0;
    // From (8, 20) heading east the nearest waypoint is WestEnd, 2.5 m back. West10 is 2.7 m from
    // us but 5.2 m from WestEnd, so WestEnd is dropped. A waypoint with a door stays, because its
    // leg is what tells the walker to open it.
    if (chain.size() > 1 && Flat(from, points_[chain[1]].at) < Flat(points_[chain[0]].at, points_[chain[1]].at) &&
        points_[chain[0]].door.empty() && a == AreaAt(points_[chain[1]].at))
        first = 1;
    // The first waypoint is skipped only when a second exists, so legs holds at least one entry
    // when its last is read below.
    for (size_t k = first; k < chain.size(); ++k) legs.push_back({points_[chain[k]].at, &points_[chain[k]]});
    if (Flat(legs.back().to, to) > 0.05f) legs.push_back({to, nullptr});
    return legs;
}
