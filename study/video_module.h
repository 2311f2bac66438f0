#pragma once
// The video encoder's module (composite-motion-video.so), found and loaded
// the first time a video is recorded, and kept loaded.

#include "video/video_encoder.h"

#include <QString>

namespace cm {

// The module's factory; null, with the places tried in `error`, when no
// module could be loaded.
MakeVideoEncoderFunction LoadEncoderModule(QString* error);

} // namespace cm
