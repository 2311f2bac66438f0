#pragma once
// A video of the motion for a lecture: every tick of the clock from a start
// to an end time drawn off screen, one picture per tick, and written as an
// MP4 (H.264) or WebM (VP9) file. The run on screen goes on as it was: the
// recording has a clock of its own and reads the window's inputs once.
//
// A recording that is cancelled or fails leaves nothing behind: it is
// written as every file of the program is (see study/save_file.h) and takes
// the chosen name only once complete.

#include "render/overlay.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <cstddef>
#include <functional>

class QWidget;

namespace cm {

class OffscreenFrame;
class SettingsStore;
class TForm1;
class VideoEncoder;
struct ClockTicks;

struct VideoJob {
    enum Format { Mp4, WebM };
    QString path;
    Format format = Mp4;
    // Seconds of the simulated clock.
    double start = 0;
    double end = 10;
    // Pixels of the picture; empty for the window's picture as it is now
    // (its client area, which the scene's view is made for). An odd side
    // loses its last pixel, as 4:2:0 video needs both even.
    QSize size;
    // The vectors and traces that are on in the window, drawn as it draws them
    // (their scale and names too), in the frame the window is watched from.
    bool overlay = true;
    // The clock's time, as the window's time label writes it, in a corner.
    bool timeLabel = true;
};

class VideoRecorder : public QObject {
    Q_OBJECT
  public:
    enum Outcome { Written, Cancelled, Failed };
    // More than this many frames (seven hours at the default step) is refused.
    static constexpr std::size_t kFrameLimit = 1'000'000;

    // `overlays` tells which of the window's overlay items are on and `style`
    // how its arrows are shown (the scale and the names; the camera and zoom
    // are taken from the window); `settings` keeps the dialog's folder.
    VideoRecorder(TForm1& form, std::function<OverlaySwitches()> overlays,
                  std::function<OverlayStyle()> style, SettingsStore& settings, QObject* parent);

    // Asks what to record in a dialog, then records it.
    void ask();
    // Records with a progress dialog that can cancel; a failure is reported
    // through the window's error report, in words, with the reason.
    Outcome record(const VideoJob& job);

    // The picture size of the window, in pixels, made even.
    QSize windowSize() const;
    const VideoJob& lastJob() const { return last_; }

  signals:
    // After each frame has gone to the encoder.
    void frameRecorded(int done, int total);

  private:
    struct Inputs;
    void fail(const QString& path, const QString& reason);
    // Why `job` cannot be recorded, or empty; the clock's times and the
    // picture's size when it can.
    QString check(const VideoJob& job, const Inputs& in, ClockTicks& ticks, QSize& size) const;
    // Draws and encodes every frame, with a progress dialog that can cancel.
    Outcome encode(const VideoJob& job, const Inputs& in, const ClockTicks& ticks,
                   OffscreenFrame& target, VideoEncoder& encoder);

    TForm1& form_;
    std::function<OverlaySwitches()> overlays_;
    std::function<OverlayStyle()> style_;
    SettingsStore& settings_;
    VideoJob last_;
};

} // namespace cm
