#pragma once
// A look-ahead peak limiter for the master bus. The mix is summed in float, so several loud
// sounds at once (the Nurse's attack, a stab and her scream) can add up past full scale; the
// limiter lowers the whole mix smoothly just before such a peak and lets it back up slowly,
// instead of the harsh clipping of the device's sample format. Quiet mixes pass unchanged.
#include <vector>

class Limiter {
public:
    static constexpr float CEILING = 0.891f;           // -1 dBFS: the highest sample it lets out
    static constexpr float LOOKAHEAD_SECONDS = 0.0015f;  // how early the gain starts to fall
    static constexpr float RELEASE_SECONDS = 0.15f;      // time constant of the gain's recovery

    Limiter(int sampleRate, int channels);

    // Limits interleaved float frames in place; the output lags the input by LookaheadFrames().
    void Process(float* samples, int frames);
    int LookaheadFrames() const { return lookahead_; }
    int Channels() const { return channels_; }
    // The gain applied to the last frame out (1 when nothing is being limited).
    float Gain() const { return gain_; }

private:
    int channels_;
    int lookahead_;                // frames of delay, also the length of the gain's ramp
    float release_;                // per-frame share of the way back to the wanted gain
    std::vector<float> delay_;     // the last lookahead_ frames in, interleaved
    std::vector<float> needed_;    // gain each of the last lookahead_ + 1 frames needs
    std::vector<float> held_;      // the lowest needed gain, for each of the last lookahead_ frames
    double heldSum_;               // sum of held_
    int at_ = 0;                   // ring position shared by delay_, held_ (and needed_ mod its size)
    int neededAt_ = 0;
    float gain_ = 1.0f;
};
