#pragma once
// How much memory a recording needs, against what the machine has free. The
// recording keeps a fixed number of pictures whatever its length (one drawn,
// one read back, the encoder's few), so its need grows with the picture's
// size alone, and a size the machine cannot hold is refused before it starts.

#include "study/video_recorder.h"

#include <QSize>
#include <QString>

namespace cm {

// The most a recording of pictures of `size` takes, in bytes, beyond what
// the program had before it.
qint64 RecordingMemoryNeed(QSize size, VideoJob::Format format);
// What the machine has free for new work (MemAvailable), in bytes; -1 when
// the system does not say.
qint64 AvailableMemory();
// Empty when the machine has what the recording needs; else both figures,
// in words ("для кадра 7680 × 7680 нужно около 5689 МиБ памяти, а свободно
// 3000 МиБ").
QString MemoryShortfall(QSize size, VideoJob::Format format);

} // namespace cm
