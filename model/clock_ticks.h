#pragma once
// The moments a run passes through between two times: what a recording of
// the motion shows, one picture per tick of the clock.

#include <cstddef>
#include <vector>

namespace cm {

struct ClockTicks {
    enum Status {
        Ok,
        // The step does not move the clock on (not positive, or too small
        // for the clock's precision at some time before the end).
        Stuck,
        // More than the limit of ticks lie between the two times.
        TooMany,
    };
    Status status = Ok;
    // In order, the times a run from zero takes, each the previous advanced
    // by one step with AdvanceClock, from the tick nearest `start` up to the
    // last one before the tick nearest `end`. The clock's single-precision
    // sum drifts from the multiples of the step (its 80th tick of 0.025 s is
    // 1.9999987 s), so a tick counts by the moment it stands for: it is kept
    // when start - dt/2 <= t < end - dt/2. From 0 to 2 s at 0.025 s that is
    // 80 ticks, as many as the interval holds steps.
    std::vector<float> times;
};

// Walks the clock from zero with step dt; fails past `limit` times.
ClockTicks ClockTicksBetween(long double start, long double end, double dt, std::size_t limit);

} // namespace cm
