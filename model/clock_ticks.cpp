/*
 * Replays the clock from zero by repeated AdvanceClock steps, so the times kept carry the same
 * accumulated rounding as a run, and returns either the full list or an empty one with a failure
 * status.
 */
#include "model/clock_ticks.h"

#include "model/simulation.h"

namespace cm {

ClockTicks ClockTicksBetween(long double start, long double end, double dt, std::size_t limit) {
    ClockTicks ticks;
    const long double half = static_cast<long double>(dt) / 2;
    const long double from = start - half;
    const long double to = end - half;
    float t = 0;
    while (t < to) {
        if (t >= from) {
            // Tested before adding, so exactly `limit` ticks still succeed.
            if (ticks.times.size() == limit) {
                ticks.status = ClockTicks::TooMany;
                ticks.times.clear();
                return ticks;
            }
            ticks.times.push_back(t);
        }
        // The run length only has to lie past every tick kept.
        const float next = AdvanceClock(t, end, dt);
        // Written as a negation so that a NaN also stops the loop, which could otherwise never
        // reach `to`.
        if (!(next > t)) {
            ticks.status = ClockTicks::Stuck;
            ticks.times.clear();
            return ticks;
        }
        t = next;
    }
    return ticks;
}

} // namespace cm
