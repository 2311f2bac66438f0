/*
 * Keeps the latest sample and a ring of recent ones that overwrites its oldest entry when full;
 * recording and clearing both raise the revision.
 */
#include "app/kinematics_recorder.h"

#include <bit>
#include <cstdint>

namespace cm {

KinematicsRecorder::KinematicsRecorder() : ring_(kHistoryCapacity) {}

void KinematicsRecorder::record(const KinematicsSample& sample) {
    // Compared by bits, so a repeated NaN time counts as the same time.
    const bool newTime = !hasLatest_ || std::bit_cast<std::uint64_t>(sample.t) !=
                                            std::bit_cast<std::uint64_t>(latest_.t);
    // The clock went back to the start: a new run, a new history.
    if (hasLatest_ && sample.t == 0 && latest_.t != 0) clear();
    latest_ = sample;
    hasLatest_ = true;
    ++revision_;
    if (!newTime && size_ > 0) {
        ring_[(first_ + size_ - 1) % ring_.size()] = sample;
        return;
    }
    traces_.Add(sample);
    if (size_ < ring_.size()) {
        ring_[(first_ + size_) % ring_.size()] = sample;
        ++size_;
    } else {
        // The ring is full: first_ marks the oldest sample, which is overwritten, and its
        // successor becomes the oldest.
        ring_[first_] = sample;
        first_ = (first_ + 1) % ring_.size();
    }
}

void KinematicsRecorder::clear() {
    // The ring keeps its storage; old samples merely become unreachable.
    first_ = size_ = 0;
    traces_.Clear();
    hasLatest_ = false;
    ++revision_;
}

std::vector<KinematicsSample> KinematicsRecorder::history() const {
    std::vector<KinematicsSample> out;
    out.reserve(size_);
    for (std::size_t i = 0; i < size_; ++i)
        out.push_back(ring_[(first_ + i) % ring_.size()]);
    return out;
}

} // namespace cm
