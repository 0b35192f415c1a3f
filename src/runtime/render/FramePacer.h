#pragma once
// Paces a live loop to at most N frames a second: each frame has a slot of 1/N s, and one that
// ends early waits out the rest of its slot. A loop that fell a whole slot behind starts afresh
// rather than hurrying through the frames it missed.
#include <algorithm>

class FramePacer {
public:
    // Seconds to wait now, at the end of a frame, `now` being seconds on a steady clock; 0 for cap 0.
    double WaitAfterFrame(double now, int cap) {
        if (cap <= 0) {
            armed_ = false;
            return 0.0;
        }
        const double slot = 1.0 / cap;
        if (!armed_ || now > next_ + slot) next_ = now;
        armed_ = true;
        const double wait = std::max(0.0, next_ - now);
        next_ += slot;
        return wait;
    }

private:
    double next_ = 0.0;  // when the next frame may start
    bool armed_ = false;
};
