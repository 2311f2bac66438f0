#include "model/clock_ticks.h"

#include "model/extended.h"
#include "model/simulation.h"

namespace cm {

ClockTicks ClockTicksBetween(long double start, long double end, double dt, std::size_t limit) {
    ClockTicks ticks;
    // In the clock's own precision, so that every build keeps the same ticks.
    const Extended half = Extended(dt) / 2;
    const Extended from = Extended(start) - half;
    const Extended to = Extended(end) - half;
    float t = 0;
    while (Extended(t) < to) {
        if (Extended(t) >= from) {
            if (ticks.times.size() == limit) {
                ticks.status = ClockTicks::TooMany;
                ticks.times.clear();
                return ticks;
            }
            ticks.times.push_back(t);
        }
        // The run length only has to lie past every tick kept.
        const float next = AdvanceClock(t, end, dt);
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
