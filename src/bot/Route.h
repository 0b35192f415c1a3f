#pragma once
// The bot's map of the building: corridor waypoints that keep clear of the fixed traps, the
// areas as rectangles, and the shortest chain of waypoints between two points.
#include <string>
#include <vector>

#include "platform/Math.h"

struct Waypoint {
    std::string name;
    Vec3 at;
    std::string door;  // the door object a walk through here must open ("" when none)
    std::string axe;   // the swinging axe between this waypoint and the next one north
};

struct Leg {
    Vec3 to;
    const Waypoint* via = nullptr;  // the waypoint reached (nullptr for the final target)
};

class Route {
public:
    Route();
    // The area holding a floor point ("Ward1", "Hall", ...), "" when outside every area.
    std::string AreaAt(const Vec3& p) const;
    // Waypoints from `from` to `to`, ending with `to` itself.
    std::vector<Leg> Plan(const Vec3& from, const Vec3& to) const;
    // The length of the shortest walk between two floor points along the waypoints (straight
    // within one open area).
    float Metres(const Vec3& from, const Vec3& to) const;
    const std::vector<Waypoint>& Points() const { return points_; }
    const Waypoint* Find(const std::string& name) const;

private:
    int Entry(const Vec3& p) const;  // the waypoint a point of an area is walked to from
    std::vector<int> Entries(const Vec3& p) const;
    // Shortest walks along the links from the waypoints already given a cost (the rest at the
    // float maximum); back, when given, gets each waypoint's predecessor.
    void Spread(std::vector<float>& cost, std::vector<int>* back) const;
    std::vector<Waypoint> points_;
    std::vector<std::vector<int>> links_;
};
