#pragma once
// Turns work done into MadeProgress events: each whole percent once, never
// going back. The check on the hot path is one comparison.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vantorel::detail {

class ProgressReporter {
public:
    using Sink = std::function<void(std::int16_t)>;

    ProgressReporter(const Sink& sink, std::size_t total)
        : sink_(sink), total_(total ? total : 1) {}

    void Start() { Raise(0); }
    void Update(std::size_t done) {
        if (done >= next_) Advance(done);
    }
    void Complete() {
        if (last_ < 100) Raise(100);
    }

private:
    void Advance(std::size_t done) {
        int percent = done >= total_ ? 100 : static_cast<int>(done * 100.0 / total_);
        if (percent > last_) Raise(percent);
    }
    void Raise(int percent) {
        last_ = percent;
        // The first amount of work that reaches the next whole percent.
        next_ = percent >= 100 ? static_cast<std::size_t>(-1)
                               : static_cast<std::size_t>((percent + 1) * (total_ / 100.0)) + 1;
        if (sink_) sink_(static_cast<std::int16_t>(percent));
    }

    const Sink& sink_;
    std::size_t total_;
    std::size_t next_ = 0;
    int last_ = -1;
};

}  // namespace vantorel::detail
