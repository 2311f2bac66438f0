#pragma once
// Writing pictures as a video file. The encoder lives in a module of its own
// (composite-motion-video.so), loaded the first time a video is recorded:
// the video libraries and the codecs behind them are a hundred shared
// libraries, which every start of the program would otherwise load.
//
// Only this header is shared with the program; it needs no library at all.

#include <string>

namespace cm {

enum class VideoContainer {
    Mp4,  // H.264
    WebM, // VP9, else VP8
};

struct VideoSettings {
    VideoContainer container = VideoContainer::Mp4;
    // In pixels; both even, as 4:2:0 chroma needs.
    int width = 0;
    int height = 0;
    // Seconds a frame lasts; the file keeps it as the nearest fraction
    // (1/40 for 0.025).
    double frameSeconds = 0.025;
};

// The encoder keeps only a few pictures at once, whatever the size: by
// default the libraries keep a picture for each of their threads (one and a
// half a core) and a lookahead of a dozen more, gigabytes at 8K. Up to a full
// HD picture it keeps their defaults with at most kEncoderThreads threads;
// above it, one picture, its slices shared among the threads.
inline constexpr int kEncoderThreads = 8;
inline constexpr long long kLeanAbovePixels = 1920LL * 1080;
inline bool LeanEncoding(int width, int height) {
    return static_cast<long long>(width) * height > kLeanAbovePixels;
}

struct VideoFailure {
    enum Stage {
        None,
        NoEncoder, // the libraries have no encoder for the format
        Setup,     // the format or the encoder refused the settings
        Open,      // the file could not be opened for writing
        Encode,    // a frame could not be encoded
        Write,     // the file could not be written
        Finish,    // the end of the file could not be written
    };
    Stage stage = None;
    // The system's error number when the cause is one (ENOSPC...), else 0.
    int errorNumber = 0;
    // The libraries' own words: their error text and what they last logged.
    std::string detail;
};

class VideoEncoder {
  public:
    virtual ~VideoEncoder() = default;
    // Writes the file into `fd`, a file open for reading and writing at its
    // start (reading, for MP4's index moved to the front at the end), and
    // writes the header. The descriptor stays the caller's: it is never
    // closed, and the file is named, or thrown away, by the caller.
    virtual bool open(int fd, const VideoSettings& settings) = 0;
    // One frame, top row first, four bytes a pixel in the order R, G, B and
    // one unused; `stride` bytes from one row to the next.
    virtual bool addFrame(const unsigned char* pixels, int stride) = 0;
    // Flushes the encoder and writes the end of the file; the file is
    // complete only when this returns true. An encoder destroyed without it
    // closes the file as it stands, to be thrown away.
    virtual bool finish() = 0;
    virtual const VideoFailure& failure() const = 0;
    // The encoder chosen by open(), as the libraries name it ("libx264").
    virtual std::string encoderName() const = 0;
};

// The module's one entry point, looked up by this name.
using MakeVideoEncoderFunction = VideoEncoder* (*)();
inline constexpr const char* kMakeVideoEncoderSymbol = "cm_make_video_encoder";
inline constexpr const char* kVideoModuleName = "composite-motion-video";

} // namespace cm
