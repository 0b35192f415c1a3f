/*
 * Turns a mono 16-bit clip into float output at the device's rate, taking frames from memory or,
 * for a streamed clip, from a ring. The clip's rate has to be set before ReadAt, which builds the
 * filter that Read then applies. For a streamed clip the stream reader calls ReadFile and commits
 * the frames to the ring; Read takes spans of it on the audio thread and releases what it has
 * passed, which makes room for the next read.
 */
#include "runtime/audio/Resample.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "runtime/audio/StreamReader.h"

namespace {

constexpr float kFullScale = 1.0f / 32768.0f;

}  // namespace

// Pass in the stream reader reads through this descriptor outside its lock, so a clip has to
// outlive any read in progress.
MonoClip::~MonoClip() {
    if (fd_ >= 0) close(fd_);
}

// The source is left with fd_ at -1, so it neither closes the descriptor nor counts as streamed.
// Rings hold the clip's address, so a clip must not be moved while it plays.
MonoClip::MonoClip(MonoClip&& o) noexcept
    : samples(std::move(o.samples)), rate(o.rate), outRate(o.outRate), kernel(std::move(o.kernel)),
      path_(std::move(o.path_)), fd_(std::exchange(o.fd_, -1)), offset_(o.offset_), frames_(o.frames_) {}

MonoClip& MonoClip::operator=(MonoClip&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) close(fd_);
        samples = std::move(o.samples), rate = o.rate, outRate = o.outRate, kernel = std::move(o.kernel);
        path_ = std::move(o.path_), fd_ = std::exchange(o.fd_, -1), offset_ = o.offset_, frames_ = o.frames_;
    }
    return *this;
}

bool MonoClip::Stream(const std::string& path, int64_t offset, int64_t frames, int fileRate, std::string& error) {
    // Opened into a local first: a failure leaves the clip, and any file it streamed before, as
    // they were.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (fd_ >= 0) close(fd_);
    fd_ = fd, offset_ = offset, frames_ = frames, rate = fileRate, path_ = path;
    samples.clear();
    // Read ahead now, so the first reads as it plays come from memory.
    posix_fadvise(fd_, offset_, frames_ * 2, POSIX_FADV_WILLNEED);
    return true;
}

// Equal or unknown rates leave the kernel empty, which Read takes as a plain copy. Going from
// 44100 to 22050 the cutoff is 0.25 cycles per source frame; going up it stays at 0.5.
void MonoClip::ReadAt(int deviceRate) {
    outRate = deviceRate;
    kernel.clear();
    if (rate == outRate || rate <= 0 || outRate <= 0) return;
    // Cut off at the lower of the two Nyquist frequencies (in source frames), Blackman window.
    const double cutoff = 0.5 * std::min(1.0, double(outRate) / rate);
    constexpr int half = TAPS / 2;
    // The extra row is phase 1.0, so Read can blend row p with row p + 1 even at p = 255.
    kernel.resize(static_cast<size_t>(PHASES + 1) * TAPS);
    for (int p = 0; p <= PHASES; ++p) {
        float* row = &kernel[static_cast<size_t>(p) * TAPS];
        double sum = 0.0;
        for (int k = 0; k < TAPS; ++k) {
            // Tap k weighs the source frame at floor(at) - half + 1 + k; x is its distance from at.
            const double x = double(k - half + 1) - double(p) / PHASES;
            const double t = 2.0 * cutoff * x;
            const double sinc = t == 0.0 ? 1.0 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
            const double w = (x + half) / TAPS;  // 0..1 across the window
            const double window = w <= 0.0 || w >= 1.0 ? 0.0
                                  : 0.42 - 0.5 * std::cos(2.0 * std::numbers::pi * w) +
                                        0.08 * std::cos(4.0 * std::numbers::pi * w);
            row[k] = static_cast<float>(sinc * window);
            sum += row[k];
        }
        // The division also makes up for the gain the sinc lacks at a lower cutoff, so the level
        // is the same at every phase.
        for (int k = 0; k < TAPS; ++k) row[k] = static_cast<float>(row[k] / sum);  // unity at DC
    }
}

// Rounded up so the tail is kept: 1000 frames at 44100 last 1089 frames at 48000.
size_t MonoClip::OutFrames() const {
    if (rate == outRate || rate <= 0) return static_cast<size_t>(Frames());
    return static_cast<size_t>(std::ceil(double(Frames()) * outRate / rate));
}

// Works in runs that stop at the clip's edges. A loop of 1000 frames read from -16 for 4096 takes
// frames 984 to 999, then four whole passes, then 80 frames.
bool MonoClip::ReadFile(int64_t first, int64_t count, bool loop, int16_t* to, const FileRead& read, int& error,
                        bool wait) const {
    const int64_t n = frames_;
    for (int64_t done = 0; done < count;) {
        int64_t i = first + done;
        // The remainder of a negative number is negative in C++, hence the second step: -16
        // becomes 984.
        if (loop && n > 0) i = ((i % n) + n) % n;
        int64_t run = count - done;
        if (i < 0) run = std::min(run, -i);
        else if (i < n) run = std::min(run, n - i);
        int16_t* at = to + done;
        size_t have = 0;
        if (i >= 0 && i < n) {
            auto* bytes = reinterpret_cast<char*>(at);
            const size_t want = static_cast<size_t>(run) * 2;
            while (have < want) {
                const ssize_t r = read(fd_, bytes + have, want - have, static_cast<off_t>(offset_ + i * 2) + static_cast<off_t>(have), wait);
                // Only an interrupted read is tried again. EAGAIN from a read that may not wait
                // ends up as false, and Begin then leaves the frames to the reader thread.
                if (r < 0 && errno == EINTR) continue;
                if (r < 0) {
                    error = errno;
                    return false;
                }
                if (r == 0) break;  // the file was cut short under us: the rest is silent
                have += static_cast<size_t>(r);
            }
            if constexpr (std::endian::native == std::endian::big)
                for (size_t k = 0; k < have / 2; ++k) at[k] = static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(at[k])));
        }
        // Fills the whole run outside a one-shot, or what a short file left over; half a frame at
        // the cut is overwritten too.
        std::fill(at + have / 2, at + run, int16_t(0));
        done += run;
    }
    return true;
}

void MonoClip::Read(double& at, bool loop, float* out, int frames, int stride, StreamRing* ring) const {
    const int64_t n = Frames();
    const bool streamed = Streamed();
    // An empty clip has to leave here, since the loop's wrap below divides by n.
    if (n == 0 || (streamed && (!ring || ring->Failed()))) {
        for (int f = 0; f < frames; ++f) out[f * stride] = 0.0f;
        return;
    }
    const auto sample = [&](int64_t i) -> float {
        if (loop) i = ((i % n) + n) % n;
        else if (i < 0 || i >= n) return 0.0f;
        return samples[static_cast<size_t>(i)] * kFullScale;
    };
    // Without resampling a frame is a plain copy of one source frame.
    const bool plain = kernel.empty();
    const int taps = plain ? 1 : TAPS;
    const int64_t before = plain ? 0 : TAPS / 2 - 1;  // taps before floor(at)
    const double step = plain ? 1.0 : double(rate) / outRate;
    int missed = 0;
    for (int f = 0; f < frames; ++f) {
        const double base = std::floor(at);
        const int64_t first = static_cast<int64_t>(base) - before;
        const int16_t* x = nullptr;
        bool silent = false;
        if (!streamed) {
            // Points straight into the samples when all taps lie inside the clip; otherwise x
            // stays null and sample() wraps or pads each tap.
            if (first >= 0 && first + taps <= n) x = &samples[static_cast<size_t>(first)];
        } else if (!loop && (first >= n || first + taps <= 0)) {
            // Wholly outside a one-shot, so this is not counted as missed.
            silent = true;
        } else if ((x = ring->Span(ring->passStart + first, taps))) {
            ring->started = true;
        } else {
            ++missed, silent = true;
            // Before the first frame the position stands still, though the wait is counted as
            // missed. Later a miss still moves on, so the sound keeps its timing and loses those
            // frames.
            if (!ring->started) {  // wait for the first frames rather than lose them
                out[f * stride] = 0.0f;
                continue;
            }
        }
        float s = 0.0f;
        if (silent) {
        } else if (plain) {
            s = x ? *x * kFullScale : sample(first);
        } else {
            // At 10.25 the phase is 64, so row 64 alone weighs frames 3 to 18; at 10.3 it is 76.8,
            // a blend of rows 76 and 77.
            const double phase = (at - base) * PHASES;
            const int p = std::min(static_cast<int>(phase), PHASES - 1);
            const float mix = static_cast<float>(phase - p);
            const float* a = &kernel[static_cast<size_t>(p) * TAPS];
            const float* b = a + TAPS;
            if (x) {
                for (int k = 0; k < TAPS; ++k) s += x[k] * kFullScale * (a[k] + mix * (b[k] - a[k]));
            } else {
                for (int k = 0; k < TAPS; ++k) s += sample(first + k) * (a[k] + mix * (b[k] - a[k]));
            }
        }
        out[f * stride] = s;
        at += step;
        if (loop && at >= double(n)) {
            // The position wraps while the ring's index counts on: with n = 1000, 1000.25 becomes
            // 0.25 and passStart grows by 1000, so the next span follows the last one.
            at -= double(n);
            if (ring) ring->passStart += n;
        }
    }
    if (streamed) {
        if (missed) ring->Missed(missed);
        // Keeps the taps before the next output frame; the reader may overwrite anything earlier.
        ring->Release(ring->passStart + static_cast<int64_t>(std::floor(at)) - before);
    }
}
