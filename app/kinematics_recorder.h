#pragma once
// The run's kinematics as it goes: the latest sample for the readouts, a
// bounded history for the plots and the export, and the two traces.

#include "model/kinematics.h"
#include "model/trace.h"

#include <cstddef>
#include <vector>

namespace cm {

class KinematicsRecorder {
  public:
    static constexpr std::size_t kHistoryCapacity = 16384;

    KinematicsRecorder();

    // Takes the kinematics of the frame just computed. A new simulated time
    // adds to the history and the traces; the same time only refreshes the
    // latest sample (the fields may have changed while paused).
    void record(const KinematicsSample& sample);
    void clear();

    bool hasLatest() const { return hasLatest_; }
    const KinematicsSample& latest() const { return latest_; }
    const PointTraces& traces() const { return traces_; }
    // Oldest first.
    std::vector<KinematicsSample> history() const;
    std::size_t historySize() const { return size_; }
    // Counts every change of what the recorder holds, for redraw decisions.
    unsigned long revision() const { return revision_; }

  private:
    std::vector<KinematicsSample> ring_;
    std::size_t first_ = 0, size_ = 0;
    KinematicsSample latest_;
    bool hasLatest_ = false;
    PointTraces traces_;
    unsigned long revision_ = 0;
};

} // namespace cm
