#include "study/video_memory.h"

#include "video/video_encoder.h"

#include <QFile>

namespace cm {

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Bytes a pixel, measured by recordings at 822x738 to 7680x7680 and rounded
// up: the framebuffer and its depth, the picture read back, its YUV copy,
// and the encoder's pictures in flight (see LeanEncoding), with their
// reference pictures and the coder's own tables.
qint64 BytesPerPixel(QSize size, VideoJob::Format format) {
    const bool lean = LeanEncoding(size.width(), size.height());
    if (format == VideoJob::WebM) return lean ? 100 : 200;
    return lean ? 40 : 180;
}

} // namespace

qint64 RecordingMemoryNeed(QSize size, VideoJob::Format format) {
    const qint64 pixels = qint64(size.width()) * size.height();
    // The encoder's libraries, loaded the first time, and the contexts.
    return 64 * kMiB + pixels * BytesPerPixel(size, format);
}

qint64 AvailableMemory() {
    // Tests point this at a file of their own to play a smaller machine.
    QString path = qEnvironmentVariable("CM_MEMINFO");
    if (path.isEmpty()) path = QStringLiteral("/proc/meminfo");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith("MemAvailable:")) continue;
        const QList<QByteArray> words = line.mid(13).simplified().split(' ');
        bool ok = false;
        const qint64 kib = words.value(0).toLongLong(&ok);
        return ok ? kib * 1024 : -1;
    }
    return -1;
}

QString MemoryShortfall(QSize size, VideoJob::Format format) {
    const qint64 available = AvailableMemory();
    const qint64 need = RecordingMemoryNeed(size, format);
    if (available < 0 || need <= available) return {};
    return VideoRecorder::tr("для кадра %1 × %2 нужно около %3 МиБ памяти, а свободно %4 МиБ")
        .arg(size.width())
        .arg(size.height())
        .arg(need / kMiB)
        .arg(available / kMiB);
}

} // namespace cm
