#include "model/trace.h"

#include <cmath>

namespace cm {

namespace {

constexpr std::size_t kMinCapacity = 3;

bool UsableWindow(double seconds) {
    return std::isfinite(seconds) && seconds > 0;
}

} // namespace

Trace::Trace(std::size_t capacity, double window)
    : ring_(capacity < kMinCapacity ? kMinCapacity : capacity),
      window_(UsableWindow(window) ? window : kDefaultWindow),
      // All but the newest sample are this far apart, so at most
      // window/spacing + 1 of them fit in the window, plus the newest: the
      // capacity.
      spacing_(window_ / static_cast<double>(ring_.size() - 2)) {}

bool Trace::add(const TraceSample& sample) {
    if (!std::isfinite(sample.t)) return false;
    if (size_ == 0) {
        push(sample);
        return true;
    }
    const std::size_t capacity = ring_.size();
    TraceSample& newest = ring_[(first_ + size_ - 1) % capacity];
    if (sample.t == newest.t) {
        newest = sample;
        return true;
    }
    const int step = sample.t > newest.t ? 1 : -1;
    if (direction_ == 0) {
        direction_ = step;
    } else if (step != direction_) {
        clear();
        push(sample);
        return true;
    }
    // The newest sample is provisional until it is a spacing away from the
    // one kept before it; until then each later sample takes its place.
    const bool provisional =
        size_ >= 2 && std::fabs(newest.t - ring_[(first_ + size_ - 2) % capacity].t) < spacing_;
    if (provisional)
        newest = sample;
    else
        push(sample);
    dropOutsideWindow();
    return true;
}

void Trace::clear() {
    first_ = 0;
    size_ = 0;
    direction_ = 0;
}

void Trace::setWindow(double seconds) {
    if (!UsableWindow(seconds)) return;
    window_ = seconds;
    spacing_ = window_ / static_cast<double>(ring_.size() - 2);
    dropOutsideWindow();
}

std::array<std::span<const TraceSample>, 2> Trace::runs() const {
    const std::size_t capacity = ring_.size();
    const TraceSample* data = ring_.data();
    if (first_ + size_ <= capacity) return {std::span(data + first_, size_), {}};
    const std::size_t head = capacity - first_;
    return {std::span(data + first_, head), std::span(data, size_ - head)};
}

void Trace::push(const TraceSample& sample) {
    const std::size_t capacity = ring_.size();
    // Only when rounding has packed the window a little denser than the
    // spacing allows: the oldest sample goes.
    if (size_ == capacity) {
        first_ = (first_ + 1) % capacity;
        --size_;
    }
    ring_[(first_ + size_) % capacity] = sample;
    ++size_;
}

void Trace::dropOutsideWindow() {
    const double last = newest().t;
    while (size_ > 1 && std::fabs(last - ring_[first_].t) > window_) {
        first_ = (first_ + 1) % ring_.size();
        --size_;
    }
}

void PointTraces::add(const KinematicsSample& k) {
    absolute.add({k.t, k.position.x, k.position.y, k.position.z});
    relative.add({k.t, k.relativePosition.x, k.relativePosition.y, k.relativePosition.z});
}

void PointTraces::clear() {
    absolute.clear();
    relative.clear();
}

void PointTraces::setWindow(double seconds) {
    absolute.setWindow(seconds);
    relative.setWindow(seconds);
}

} // namespace cm
