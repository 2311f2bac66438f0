#include "study/video_module.h"

#include "study/video_recorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#ifndef CM_VIDEO_MODULE_FROM_BIN
#define CM_VIDEO_MODULE_FROM_BIN "../lib/composite-motion"
#endif

namespace cm {

namespace {

// Where the encoder module may be: named outright (the build's tests and
// benchmarks), where the install puts it beside the program's binary, or
// beside the binary itself (the build tree).
QStringList ModuleCandidates() {
    QStringList paths;
    const QString named = qEnvironmentVariable("CM_VIDEO_MODULE");
    if (!named.isEmpty()) paths << named;
    const QString name = QString::fromLatin1(kVideoModuleName) + QStringLiteral(".so");
    const QDir bin(QCoreApplication::applicationDirPath());
    paths << QDir::cleanPath(
        bin.filePath(QString::fromUtf8(CM_VIDEO_MODULE_FROM_BIN) + QLatin1Char('/') + name));
    paths << bin.filePath(name);
    return paths;
}

} // namespace

// Loaded once and kept: what it made must never outlive its code.
MakeVideoEncoderFunction LoadEncoderModule(QString* error) {
    static MakeVideoEncoderFunction make = nullptr;
    if (make) return make;
    QStringList tried;
    for (const QString& path : ModuleCandidates()) {
        if (!QFileInfo::exists(path)) {
            tried << path;
            continue;
        }
        QLibrary library(path);
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        make = reinterpret_cast<MakeVideoEncoderFunction>(library.resolve(kMakeVideoEncoderSymbol));
        if (make) return make;
        tried << QStringLiteral("%1: %2").arg(path, library.errorString());
    }
    *error = VideoRecorder::tr("не найден модуль записи видео (%1)")
                 .arg(tried.join(QStringLiteral("; ")));
    return nullptr;
}

} // namespace cm
