#pragma once
// The path the tracked point leaves behind, for drawing: the last W seconds of
// simulated time in a ring of fixed capacity. The storage is allocated once,
// so the cost of a sample and of a frame stays flat however long the run, and
// the span covered is W whatever the tick rate.

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "model/kinematics.h"

namespace cm {

struct TraceSample {
    double t = 0, x = 0, y = 0, z = 0;
};

// How samples are kept:
//  - Time. The samples cover at most the last W seconds of simulated time,
//    measured from the newest one; older ones are dropped.
//  - Thinning. Consecutive kept samples are at least W/(capacity-2) seconds
//    apart, so the ring never fills before W is covered, however small the
//    step. The newest sample is always present: one that comes too soon after
//    the last kept sample replaces the newest instead of adding to the ring,
//    so the path always ends at the marker.
//  - Direction. The clock may run backwards (a negative step); the first two
//    distinct times set the direction, and a sample that goes against it (a
//    restart, or a reversal of the step) clears the trace and starts anew with
//    that sample. A sample at the newest sample's time replaces it.
//  - Non-finite times cannot be placed and are not added. Non-finite
//    coordinates are stored as they come; a drawing should break the path
//    there.
class Trace {
  public:
    static constexpr std::size_t kDefaultCapacity = 4096;
    static constexpr double kDefaultWindow = 10.0; // seconds of simulated time

    // capacity below 3 is taken as 3; a window that is not finite and positive
    // is taken as the default.
    explicit Trace(std::size_t capacity = kDefaultCapacity, double window = kDefaultWindow);

    // Returns false when the sample was not added (t not finite).
    bool add(const TraceSample& sample);
    void clear();

    // Keeps what lies within the new window; the thinning follows the new
    // window from the next sample on. Ignored unless finite and positive.
    void setWindow(double seconds);
    double window() const { return window_; }
    // The least time between two kept samples.
    double spacing() const { return spacing_; }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return ring_.size(); }
    bool empty() const { return size_ == 0; }

    // Oldest first; index < size().
    const TraceSample& operator[](std::size_t index) const {
        return ring_[(first_ + index) % ring_.size()];
    }
    const TraceSample& newest() const { return (*this)[size_ - 1]; }
    // The samples as two contiguous runs, oldest first (the second may be
    // empty), for handing straight to a vertex buffer.
    std::array<std::span<const TraceSample>, 2> runs() const;

  private:
    void push(const TraceSample& sample);
    void dropOutsideWindow();

    std::vector<TraceSample> ring_;
    std::size_t first_ = 0;
    std::size_t size_ = 0;
    double window_;
    double spacing_;
    int direction_ = 0; // +1 forward, -1 backward, 0 not yet known
};

// The two paths of the tracked point: the absolute one in the fixed frame and
// the relative one in the cart's frame (the position less the cart's shift F1,
// so a circle about the pivot at x = alpha; to draw it riding on the cart, add
// the current F1 to x).
struct PointTraces {
    Trace absolute;
    Trace relative;

    explicit PointTraces(std::size_t capacity = Trace::kDefaultCapacity,
                         double window = Trace::kDefaultWindow)
        : absolute(capacity, window), relative(capacity, window) {}

    void add(const KinematicsSample& k);
    void clear();
    void setWindow(double seconds);
};

} // namespace cm
