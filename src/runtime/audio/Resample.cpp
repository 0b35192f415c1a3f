#include "runtime/audio/Resample.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr float kFullScale = 1.0f / 32768.0f;

}  // namespace

MonoClip::~MonoClip() {
    if (fd_ >= 0) close(fd_);
}

MonoClip::MonoClip(MonoClip&& o) noexcept
    : samples(std::move(o.samples)), rate(o.rate), outRate(o.outRate), kernel(std::move(o.kernel)),
      fd_(std::exchange(o.fd_, -1)), offset_(o.offset_), frames_(o.frames_) {}

MonoClip& MonoClip::operator=(MonoClip&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) close(fd_);
        samples = std::move(o.samples), rate = o.rate, outRate = o.outRate, kernel = std::move(o.kernel);
        fd_ = std::exchange(o.fd_, -1), offset_ = o.offset_, frames_ = o.frames_;
    }
    return *this;
}

bool MonoClip::Stream(const std::string& path, int64_t offset, int64_t frames, int fileRate, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (fd_ >= 0) close(fd_);
    fd_ = fd, offset_ = offset, frames_ = frames, rate = fileRate;
    samples.clear();
    // Read ahead now, so the first reads as it plays come from memory.
    posix_fadvise(fd_, offset_, frames_ * 2, POSIX_FADV_WILLNEED);
    return true;
}

void MonoClip::ReadAt(int deviceRate) {
    outRate = deviceRate;
    kernel.clear();
    if (rate == outRate || rate <= 0 || outRate <= 0) return;
    // Cut off at the lower of the two Nyquist frequencies (in source frames), Blackman window.
    const double cutoff = 0.5 * std::min(1.0, double(outRate) / rate);
    constexpr int half = TAPS / 2;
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
        for (int k = 0; k < TAPS; ++k) row[k] = static_cast<float>(row[k] / sum);  // unity at DC
    }
}

size_t MonoClip::OutFrames() const {
    if (rate == outRate || rate <= 0) return static_cast<size_t>(Frames());
    return static_cast<size_t>(std::ceil(double(Frames()) * outRate / rate));
}

void MonoClip::Fill(Window& w, int64_t first, bool loop) const {
    const int64_t n = frames_, cap = static_cast<int64_t>(w.frames.size());
    w.first = first, w.count = cap;
    int64_t done = 0;
    while (done < cap) {
        int64_t i = first + done;
        if (loop) i = ((i % n) + n) % n;
        int64_t run = cap - done;
        if (i < 0) run = std::min(run, -i);
        else if (i >= n) run = cap - done;
        else run = std::min(run, n - i);
        int16_t* to = &w.frames[static_cast<size_t>(done)];
        size_t got = 0;
        if (i >= 0 && i < n) {
            // A failed or short read (the file cut off under us) plays as silence.
            const ssize_t r = pread(fd_, to, static_cast<size_t>(run) * 2, offset_ + i * 2);
            got = r > 0 ? static_cast<size_t>(r) / 2 : 0;
            if constexpr (std::endian::native == std::endian::big)
                for (size_t k = 0; k < got; ++k) to[k] = static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(to[k])));
        }
        std::fill(to + got, to + run, int16_t(0));
        done += run;
    }
}

const int16_t* MonoClip::Span(int64_t first, bool loop, Window& w) const {
    if (first < w.first || first + TAPS > w.first + w.count) Fill(w, first - TAPS, loop);
    return &w.frames[static_cast<size_t>(first - w.first)];
}

void MonoClip::Read(double& at, bool loop, float* out, int frames, int stride, Window* window) const {
    const int64_t n = Frames();
    if (n == 0 || (Streamed() && !window)) {
        for (int f = 0; f < frames; ++f) out[f * stride] = 0.0f;
        return;
    }
    const auto sample = [&](int64_t i) -> float {
        if (loop) i = ((i % n) + n) % n;
        else if (i < 0 || i >= n) return 0.0f;
        return samples[static_cast<size_t>(i)] * kFullScale;
    };
    if (kernel.empty()) {
        for (int f = 0; f < frames; ++f) {
            const auto i = static_cast<int64_t>(at);
            out[f * stride] = Streamed() ? *Span(i, loop, *window) * kFullScale : sample(i);
            at += 1.0;
            if (loop && at >= double(n)) at -= double(n);
        }
        return;
    }
    const double step = double(rate) / outRate;
    for (int f = 0; f < frames; ++f) {
        const double base = std::floor(at);
        const double phase = (at - base) * PHASES;
        const int p = std::min(static_cast<int>(phase), PHASES - 1);
        const float mix = static_cast<float>(phase - p);
        const float* a = &kernel[static_cast<size_t>(p) * TAPS];
        const float* b = a + TAPS;
        const int64_t first = static_cast<int64_t>(base) - TAPS / 2 + 1;
        float s = 0.0f;
        const int16_t* x = Streamed()                      ? Span(first, loop, *window)
                           : first >= 0 && first + TAPS <= n ? &samples[static_cast<size_t>(first)]
                                                             : nullptr;
        if (x) {
            for (int k = 0; k < TAPS; ++k) s += x[k] * kFullScale * (a[k] + mix * (b[k] - a[k]));
        } else {
            for (int k = 0; k < TAPS; ++k) s += sample(first + k) * (a[k] + mix * (b[k] - a[k]));
        }
        out[f * stride] = s;
        at += step;
        if (loop && at >= double(n)) at -= double(n);
    }
}
