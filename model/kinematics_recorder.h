#pragma once
// The run's kinematics as it goes: the latest sample for the readouts, a
// bounded history for the plots and the export, and the two traces.
//
// The history keeps, for each tick, only the clock's time and which inputs
// (coefficients and point) were in force; a sample is computed again from them
// when asked for. The computation is deterministic, so what comes back is bit
// for bit what was computed during the run, at a twentieth of the memory.

#include "model/kinematics.h"
#include "model/parameters.h"
#include "model/trace.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace cm {

class KinematicsRecorder {
  public:
    static constexpr std::size_t kHistoryCapacity = 16384;

    KinematicsRecorder();

    // Takes the frame just computed: its time and the inputs it read. A new
    // simulated time adds to the history and the traces; the same time only
    // replaces the latest entry (the fields may have changed while paused).
    // Returns false when nothing changed: the same time and the same sample
    // as the latest, compared bit for bit, so NaNs compare equal.
    bool record(float t, const Coefficients& c, const PointParameters& p);
    void clear();

    bool hasLatest() const { return hasLatest_; }
    const KinematicsSample& latest() const { return latest_; }
    const PointTraces& traces() const { return traces_; }
    std::size_t historySize() const { return size_; }
    // Oldest first; index < historySize().
    KinematicsSample historyAt(std::size_t index) const;
    std::vector<KinematicsSample> history() const;
    // How many sets of inputs the history holds on to.
    std::size_t inputSets() const { return inputs_.size(); }
    // Counts every change of what the recorder holds, for redraw decisions.
    unsigned long revision() const { return revision_; }

  private:
    struct Inputs {
        Coefficients c;
        PointParameters p;
    };
    struct Entry {
        float t;
        std::uint32_t inputs; // serial number of an element of inputs_
    };
    // The serial number of the inputs in force, adding them if they are new.
    std::uint32_t inputsSerial(const Coefficients& c, const PointParameters& p);
    void dropUnusedInputs();
    Entry& entry(std::size_t index) { return ring_[(first_ + index) % ring_.size()]; }
    const Entry& entry(std::size_t index) const { return ring_[(first_ + index) % ring_.size()]; }

    std::vector<Entry> ring_;
    std::size_t first_ = 0, size_ = 0;
    // Every set of inputs some entry refers to, oldest first; the front has
    // serial number frontSerial_.
    std::deque<Inputs> inputs_;
    std::uint32_t frontSerial_ = 0;
    KinematicsSample latest_;
    bool hasLatest_ = false;
    PointTraces traces_;
    unsigned long revision_ = 0;
};

} // namespace cm
