#pragma once
// The run's kinematics as it goes: the latest sample for the readouts, the
// run's history for the plots and the export, and the two traces.
//
// The history keeps, for each tick, only the clock's time and which inputs
// (coefficients and point) were in force; a sample is computed again from them
// when asked for. The computation is deterministic, so what comes back is bit
// for bit what was computed during the run, at a twentieth of the memory.

#include "model/compat.h"
#include "model/kinematics.h"
#include "model/moving_point.h"
#include "model/parameters.h"
#include "model/trace.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace cm {

class KinematicsRecorder {
  public:
    // Ten hours at the default step of 0.025 s, in 8 bytes a tick; past it the
    // oldest ticks go.
    static constexpr std::size_t kHistoryCapacity = 1'440'000;
    // A jump to a moment replays the run up to it when it takes at most this
    // many steps (about a quarter of a second's work).
    static constexpr std::size_t kReplayLimit = 100'000;

    explicit KinematicsRecorder(std::size_t capacity = kHistoryCapacity);

    // Takes the frame just computed: its time and the inputs it read. A new
    // simulated time adds to the history and the traces; the same time only
    // replaces the latest entry (the fields may have changed while paused).
    // Returns false when nothing changed: the same time and the same sample
    // as the latest, compared bit for bit, so NaNs compare equal. With a
    // relative law the point moves along the disk by it.
    bool record(float t, const Coefficients& c, const PointParameters& p,
                const RelativeMotion& motion = {});
    void clear();
    // The clock went back to t (a step back): what was recorded at t and
    // after it goes, from the history and the traces alike, and the traces
    // are laid again from the history so they end where the run now stands.
    void rewindTo(float t);
    // A jump to the moment t: a new history of the run from zero up to (not
    // including) t, tick by tick as the clock would take it with step dt and
    // these inputs; the frame at t then records t itself. Runs of more than
    // kReplayLimit steps, and steps that do not move the clock forward, start
    // the history at t instead. Returns the number of ticks replayed.
    std::size_t replayTo(float t, const Coefficients& c, const PointParameters& p,
                         const RelativeMotion& motion = {});

    bool hasLatest() const { return hasLatest_; }
    const KinematicsSample& latest() const { return latest_; }
    const PointTraces& traces() const { return traces_; }
    std::size_t historySize() const { return size_; }
    std::size_t historyCapacity() const { return capacity_; }
    // Oldest first; index < historySize().
    KinematicsSample historyAt(std::size_t index) const;
    std::vector<KinematicsSample> history() const;
    // The inputs in force at one tick of the history.
    const Coefficients& coefficientsAt(std::size_t index) const;
    const PointParameters& pointAt(std::size_t index) const;
    const RelativeMotion& motionAt(std::size_t index) const;
    // How many sets of inputs the history holds on to.
    std::size_t inputSets() const { return inputs_.size(); }
    // Counts every change of what the recorder holds, for redraw decisions.
    unsigned long revision() const { return revision_; }
    // What tick `index` of the history was computed from, as one number: its
    // time and the serial number of its inputs, which are never given to
    // other inputs for as long as the recorder lives. Two ticks with the same
    // key in recorders of the same identity give the same sample.
    std::uint64_t historyKey(std::size_t index) const {
        return std::uint64_t{bit_cast<std::uint32_t>(entry(index).t)} << 32 | entry(index).inputs;
    }
    // Unique to this recorder among all the process has made; a copy has one
    // of its own, since the two number their next inputs apart.
    std::uint64_t identity() const { return identity_.value; }

  private:
    struct Inputs {
        Coefficients c;
        PointParameters p;
        RelativeMotion motion;
    };
    struct Entry {
        float t;
        std::uint32_t inputs; // serial number of an element of inputs_
    };
    // The serial number of the inputs in force, adding them if they are new.
    std::uint32_t inputsSerial(const Coefficients& c, const PointParameters& p,
                               const RelativeMotion& motion);
    void dropUnusedInputs();
    const Inputs& inputsAt(std::size_t index) const;
    Entry& entry(std::size_t index) { return entries_[index]; }
    const Entry& entry(std::size_t index) const { return entries_[index]; }

    std::size_t capacity_;
    // Grows with the run, in blocks, so a long run never copies what it has.
    std::deque<Entry> entries_;
    std::size_t size_ = 0;
    // Every set of inputs some entry refers to, oldest first; the front has
    // serial number frontSerial_.
    std::deque<Inputs> inputs_;
    std::uint32_t frontSerial_ = 0;
    KinematicsSample latest_;
    bool hasLatest_ = false;
    PointTraces traces_;
    unsigned long revision_ = 0;
    struct Identity {
        static std::uint64_t next();
        std::uint64_t value = next();
        Identity() = default;
        Identity(const Identity&) : value(next()) {}
        Identity& operator=(const Identity&) {
            value = next();
            return *this;
        }
    };
    Identity identity_;
};

} // namespace cm
