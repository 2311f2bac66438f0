#include "model/kinematics_recorder.h"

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
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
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

KinematicsRecorder::KinematicsRecorder() : ring_(kHistoryCapacity) {}

std::uint32_t KinematicsRecorder::inputsSerial(const Coefficients& c, const PointParameters& p) {
    if (inputs_.empty() || !Same(inputs_.back().c, c) || !Same(inputs_.back().p, p))
        inputs_.push_back({c, p});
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

bool KinematicsRecorder::record(float t, const Coefficients& c, const PointParameters& p) {
    const KinematicsSample sample = EvaluateKinematics(t, c, p);
    static_assert(std::is_trivially_copyable_v<KinematicsSample>);
    if (hasLatest_ && std::memcmp(&latest_, &sample, sizeof sample) == 0) return false;
    const bool newTime = !hasLatest_ || std::bit_cast<std::uint64_t>(sample.t) !=
                                            std::bit_cast<std::uint64_t>(latest_.t);
    // The clock went back to the start: a new run, a new history.
    if (hasLatest_ && sample.t == 0 && latest_.t != 0) clear();
    latest_ = sample;
    hasLatest_ = true;
    ++revision_;
    const Entry e{t, inputsSerial(c, p)};
    if (!newTime && size_ > 0) {
        entry(size_ - 1) = e;
    } else {
        traces_.Add(sample);
        if (size_ < ring_.size()) {
            entry(size_) = e;
            ++size_;
        } else {
            ring_[first_] = e;
            first_ = (first_ + 1) % ring_.size();
        }
    }
    dropUnusedInputs();
    return true;
}

void KinematicsRecorder::clear() {
    first_ = size_ = 0;
    traces_.Clear();
    hasLatest_ = false;
    ++revision_;
    dropUnusedInputs();
}

KinematicsSample KinematicsRecorder::historyAt(std::size_t index) const {
    const Entry& e = entry(index);
    const Inputs& in = inputs_[e.inputs - frontSerial_];
    return EvaluateKinematics(e.t, in.c, in.p);
}

std::vector<KinematicsSample> KinematicsRecorder::history() const {
    std::vector<KinematicsSample> out;
    out.reserve(size_);
    for (std::size_t i = 0; i < size_; ++i)
        out.push_back(historyAt(i));
    return out;
}

} // namespace cm
