#include "model/kinematics_recorder.h"

#include "model/compat.h"
#include "model/simulation.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace cm {

namespace {

bool Same(long double a, long double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}
bool Same(double a, double b) {
    return bit_cast<std::uint64_t>(a) == bit_cast<std::uint64_t>(b);
}
bool Same(const Coefficients& a, const Coefficients& b) {
    return Same(a.a1, b.a1) && Same(a.k1, b.k1) && Same(a.b1, b.b1) && Same(a.dt, b.dt) &&
           Same(a.fi0, b.fi0) && Same(a.a2, b.a2) && Same(a.k2, b.k2) && Same(a.b2, b.b2);
}
bool Same(const PointParameters& a, const PointParameters& b) {
    return Same(a.alpha, b.alpha) && Same(a.beta, b.beta) && Same(a.betaP, b.betaP) &&
           Same(a.gamma, b.gamma) && Same(a.gammaP, b.gammaP);
}

} // namespace

std::uint64_t KinematicsRecorder::Identity::next() {
    static std::atomic<std::uint64_t> made{0};
    return ++made;
}

KinematicsRecorder::KinematicsRecorder(std::size_t capacity)
    : capacity_(capacity < 1 ? 1 : capacity) {}

std::uint32_t KinematicsRecorder::inputsSerial(const Coefficients& c, const PointParameters& p,
                                               const RelativeMotion& motion) {
    if (inputs_.empty() || !Same(inputs_.back().c, c) || !Same(inputs_.back().p, p) ||
        !(inputs_.back().motion == motion))
        inputs_.push_back({c, p, motion});
    return frontSerial_ + static_cast<std::uint32_t>(inputs_.size() - 1);
}

void KinematicsRecorder::dropUnusedInputs() {
    // Entries refer to inputs in the order they were added, so what the oldest
    // entry does not use, no entry uses.
    const std::uint32_t oldest = size_ ? entry(0).inputs : frontSerial_ + inputs_.size();
    // The newest set stays: the next tick most likely reads the same fields.
    while (inputs_.size() > 1 && frontSerial_ != oldest) {
        inputs_.pop_front();
        ++frontSerial_;
    }
}

bool KinematicsRecorder::record(float t, const Coefficients& c, const PointParameters& p,
                                const RelativeMotion& motion) {
    const KinematicsSample sample = EvaluatePointKinematics(t, c, p, motion);
    static_assert(std::is_trivially_copyable_v<KinematicsSample>);
    if (hasLatest_ && std::memcmp(&latest_, &sample, sizeof sample) == 0) return false;
    const bool newTime = !hasLatest_ || bit_cast<std::uint64_t>(sample.t) !=
                                            bit_cast<std::uint64_t>(latest_.t);
    // The clock went back to the start: a new run, a new history.
    if (hasLatest_ && sample.t == 0 && latest_.t != 0) clear();
    latest_ = sample;
    hasLatest_ = true;
    ++revision_;
    const Entry e{t, inputsSerial(c, p, motion)};
    if (!newTime && size_ > 0) {
        entry(size_ - 1) = e;
    } else {
        traces_.add(sample);
        if (size_ == capacity_) {
            entries_.pop_front();
            --size_;
        }
        entries_.push_back(e);
        ++size_;
    }
    dropUnusedInputs();
    return true;
}

void KinematicsRecorder::clear() {
    entries_.clear();
    size_ = 0;
    traces_.clear();
    hasLatest_ = false;
    ++revision_;
    dropUnusedInputs();
}

void KinematicsRecorder::rewindTo(float t) {
    // The run's direction is that of its history; a run of one tick or none
    // is taken as going forward, as every run starts.
    const bool backwards = size_ >= 2 && entry(size_ - 1).t < entry(0).t;
    const auto notBefore = [&](float at) { return backwards ? at <= t : at >= t; };
    while (size_ > 0 && notBefore(entry(size_ - 1).t)) {
        entries_.pop_back();
        --size_;
    }
    hasLatest_ = false;
    ++revision_;
    // What lies within the traces' window of the new end, oldest first.
    traces_.clear();
    std::size_t from = size_;
    const double window = traces_.absolute.window();
    while (from > 0 && std::fabs(static_cast<double>(t) - entry(from - 1).t) <= window)
        --from;
    for (std::size_t i = from; i < size_; ++i)
        traces_.add(historyAt(i));
    dropUnusedInputs();
}

std::size_t KinematicsRecorder::replayTo(float t, const Coefficients& c, const PointParameters& p,
                                         const RelativeMotion& motion) {
    clear();
    if (!(c.dt > 0) || !(t > 0)) return 0;
    // Decided on the ticks the clock really takes: its single-precision sum
    // may need more of them than t / dt (100 015 for 2500 s at 0.025 s), and
    // a replay cut short there would leave a hole before t. Counting them
    // first costs little beside recording them.
    std::size_t ticks = 0;
    for (float now = 0; now < t; ++ticks) {
        if (ticks == kReplayLimit) return 0;
        const float next = AdvanceClock(now, t, c.dt);
        // A step too small for the clock's precision leaves it where it is.
        if (!(next > now)) return 0;
        now = next;
    }
    float now = 0;
    for (std::size_t i = 0; i < ticks; ++i) {
        record(now, c, p, motion);
        now = AdvanceClock(now, t, c.dt);
    }
    return ticks;
}

const KinematicsRecorder::Inputs& KinematicsRecorder::inputsAt(std::size_t index) const {
    return inputs_[entry(index).inputs - frontSerial_];
}

const Coefficients& KinematicsRecorder::coefficientsAt(std::size_t index) const {
    return inputsAt(index).c;
}

const PointParameters& KinematicsRecorder::pointAt(std::size_t index) const {
    return inputsAt(index).p;
}

const RelativeMotion& KinematicsRecorder::motionAt(std::size_t index) const {
    return inputsAt(index).motion;
}

KinematicsSample KinematicsRecorder::historyAt(std::size_t index) const {
    const Inputs& in = inputsAt(index);
    return EvaluatePointKinematics(entry(index).t, in.c, in.p, in.motion);
}

std::vector<KinematicsSample> KinematicsRecorder::history() const {
    std::vector<KinematicsSample> out;
    out.reserve(size_);
    for (std::size_t i = 0; i < size_; ++i)
        out.push_back(historyAt(i));
    return out;
}

} // namespace cm
