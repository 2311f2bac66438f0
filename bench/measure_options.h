#pragma once
// Options and the per-second log shared by the measured program and the floor.

#include <QString>
#include <QStringList>

#include <cstdio>
#include <ctime>

namespace cm::bench {

struct MeasureOptions {
    int clientWidth = 822;
    int clientHeight = 739;
    double quitAt = 35;   // seconds after start-up
    double pauseAt = -1;  // seconds; < 0: never
    bool orbit = false;   // turn the camera a little on every tick
    bool runOver = false; // start with a run length of 0: the run is over at once
    QString statsFile;    // one line a second: monotonic seconds, ticks, frames
    bool study = false;   // all vectors and traces on, and the analysis window open
};

inline MeasureOptions ParseMeasureOptions(const QStringList& args) {
    MeasureOptions o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto next = [&] { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == "--client") {
            const QStringList wh = next().split('x');
            if (wh.size() == 2) {
                o.clientWidth = wh[0].toInt();
                o.clientHeight = wh[1].toInt();
            }
        } else if (a == "--quit-at") {
            o.quitAt = next().toDouble();
        } else if (a == "--pause-at") {
            o.pauseAt = next().toDouble();
        } else if (a == "--run-over") {
            o.runOver = true;
        } else if (a == "--study") {
            o.study = true;
        } else if (a == "--orbit") {
            o.orbit = true;
        } else if (a == "--stats") {
            o.statsFile = next();
        }
    }
    return o;
}

inline double MonotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

class StatsLog {
  public:
    explicit StatsLog(const QString& path) {
        if (!path.isEmpty()) file_ = std::fopen(path.toLocal8Bit().constData(), "w");
    }
    ~StatsLog() {
        if (file_) std::fclose(file_);
    }
    void firstFrame(double at) {
        if (file_) std::fprintf(file_, "first_frame %.6f\n", at), std::fflush(file_);
    }
    void sample(long long ticks, long long frames) {
        if (file_)
            std::fprintf(file_, "sample %.6f %lld %lld\n", MonotonicSeconds(), ticks, frames),
                std::fflush(file_);
    }

  private:
    std::FILE* file_ = nullptr;
};

} // namespace cm::bench
