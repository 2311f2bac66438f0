// The video encoder over Debian's FFmpeg libraries: pictures in, through
// libswscale to 4:2:0 YUV, through libavcodec (H.264 by libx264, VP9 or VP8
// by libvpx) into an MP4 or WebM file by libavformat.

#include "video/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace cm {

namespace {

// What the libraries last said at error level, for the report. They log from
// the encoder's threads as well, hence the lock.
std::mutex gLogMutex;
std::string gLastLogged;

void LogCallback(void* object, int level, const char* format, va_list args) {
    if (level > AV_LOG_ERROR) return;
    char line[1024];
    int prefix = 1;
    va_list copy;
    va_copy(copy, args);
    av_log_format_line2(object, level, format, copy, line, sizeof line, &prefix);
    va_end(copy);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    {
        const std::lock_guard lock(gLogMutex);
        gLastLogged = text;
    }
    // Errors still reach the terminal, as the libraries would print them;
    // their chatter (the encoder's statistics, the muxer's passes) does not.
    std::fprintf(stderr, "%s\n", text.c_str());
}

std::string TakeLastLogged() {
    const std::lock_guard lock(gLogMutex);
    std::string text;
    text.swap(gLastLogged);
    return text;
}

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The libraries write the file through a descriptor they did not open: the
// caller's temporary file, which may have no name at all.
struct Descriptor {
    int fd = -1;
    // Where the next read or write goes.
    int64_t at = 0;
};

int WriteAll(void* opaque, uint8_t* data, int size) {
    auto* d = static_cast<Descriptor*>(opaque);
    int done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(d->fd, data + done, size_t(size - done), d->at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return AVERROR(n < 0 ? errno : ENOSPC);
        done += int(n);
        d->at += n;
    }
    return done;
}

int ReadSome(void* opaque, uint8_t* data, int size) {
    auto* d = static_cast<Descriptor*>(opaque);
    for (;;) {
        const ssize_t n = ::pread(d->fd, data, size_t(size), d->at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return AVERROR(errno);
        if (n == 0) return AVERROR_EOF;
        d->at += n;
        return int(n);
    }
}

int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* d = static_cast<Descriptor*>(opaque);
    struct stat st {};
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        if (::fstat(d->fd, &st) != 0) return AVERROR(errno);
        return st.st_size;
    case SEEK_SET:
        d->at = offset;
        return d->at;
    case SEEK_CUR:
        d->at += offset;
        return d->at;
    case SEEK_END:
        if (::fstat(d->fd, &st) != 0) return AVERROR(errno);
        d->at = st.st_size + offset;
        return d->at;
    default:
        return AVERROR(EINVAL);
    }
}

constexpr int kIoBuffer = 1 << 16;

int CoresAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

AVIOContext* DescriptorContext(Descriptor* d, bool write) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
    if (!buffer) return nullptr;
    AVIOContext* io =
        avio_alloc_context(buffer, kIoBuffer, write ? 1 : 0, d, write ? nullptr : ReadSome,
                           write ? WriteAll : nullptr, Seek);
    if (!io) av_free(buffer);
    return io;
}

void FreeContext(AVIOContext** io) {
    if (!*io) return;
    av_freep(&(*io)->buffer);
    avio_context_free(io);
}

class FfmpegEncoder final : public VideoEncoder {
  public:
    FfmpegEncoder() { av_log_set_callback(LogCallback); }
    ~FfmpegEncoder() override {
        if (format_) format_->pb = nullptr;
        FreeContext(&io_);
        avformat_free_context(format_);
        avcodec_free_context(&codec_);
        sws_freeContext(scaler_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
    }

    bool open(int fd, const VideoSettings& s) override {
        TakeLastLogged();
        settings_ = s;
        file_.fd = fd;
        file_.at = 0;
        const bool mp4 = s.container == VideoContainer::Mp4;
        int rc = avformat_alloc_output_context2(&format_, nullptr, mp4 ? "mp4" : "webm", nullptr);
        if (rc < 0) return fail(VideoFailure::Setup, rc, "avformat_alloc_output_context2");

        // VP9 where the libraries have it, else VP8, which every WebM player has.
        static const char* const kMp4Encoders[] = {"libx264", nullptr};
        static const char* const kWebmEncoders[] = {"libvpx-vp9", "libvpx", nullptr};
        const AVCodec* codec = nullptr;
        for (const char* const* name = mp4 ? kMp4Encoders : kWebmEncoders; *name && !codec; ++name)
            codec = avcodec_find_encoder_by_name(*name);
        if (!codec)
            return fail(VideoFailure::NoEncoder, AVERROR_ENCODER_NOT_FOUND,
                        mp4 ? "libx264" : "libvpx-vp9, libvpx");

        stream_ = avformat_new_stream(format_, nullptr);
        codec_ = avcodec_alloc_context3(codec);
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!stream_ || !codec_ || !frame_ || !packet_)
            return fail(VideoFailure::Setup, AVERROR(ENOMEM), "");

        codec_->width = s.width;
        codec_->height = s.height;
        const AVRational tick = av_d2q(s.frameSeconds, 1 << 20);
        if (tick.num <= 0 || tick.den <= 0)
            return fail(VideoFailure::Setup, AVERROR(EINVAL), "frame duration");
        codec_->time_base = tick;
        codec_->framerate = av_inv_q(tick);
        codec_->pix_fmt = AV_PIX_FMT_YUV420P;
        // Rendered RGB becomes studio-range BT.709 YUV, and says so, so a
        // player turns it back into the same colours.
        codec_->color_range = AVCOL_RANGE_MPEG;
        codec_->colorspace = AVCOL_SPC_BT709;
        codec_->color_primaries = AVCOL_PRI_BT709;
        codec_->color_trc = AVCOL_TRC_BT709;
        if (format_->oformat->flags & AVFMT_GLOBALHEADER)
            codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const std::string name = codec->name;
        // A fixed number of pictures in flight; see LeanEncoding.
        const bool lean = LeanEncoding(s.width, s.height);
        // The libraries' own counts (x264 one and a half threads a core, libvpx
        // one), of the cores this process may run on, within the bound.
        const int cores = CoresAvailable();
        codec_->thread_count =
            std::min(kEncoderThreads, name == "libx264" ? cores + cores / 2 : cores);
        // The scene is flat colours and sharp edges: constant quality keeps
        // them clean at a small size, at a speed well above real time.
        if (name == "libx264") {
            av_opt_set(codec_->priv_data, "preset", "veryfast", 0);
            av_opt_set(codec_->priv_data, "tune", "animation", 0);
            av_opt_set(codec_->priv_data, "crf", "20", 0);
            if (lean) {
                codec_->max_b_frames = 0;
                av_opt_set(codec_->priv_data, "rc-lookahead", "0", 0);
                av_opt_set(codec_->priv_data, "x264-params", "sliced-threads=1:sync-lookahead=0",
                           0);
            }
        } else if (name == "libvpx-vp9") {
            // The fastest real-time speed (8) leaves faint traces of the
            // cart where it has been; 6 does not, at twice real time still.
            codec_->bit_rate = 0;
            av_opt_set(codec_->priv_data, "crf", "30", 0);
            av_opt_set(codec_->priv_data, "deadline", "realtime", 0);
            av_opt_set(codec_->priv_data, "cpu-used", "6", 0);
            av_opt_set(codec_->priv_data, "row-mt", "1", 0);
            if (lean) av_opt_set(codec_->priv_data, "lag-in-frames", "0", 0);
        } else {
            // VP8 takes its quality as a ceiling under a bit rate.
            codec_->bit_rate = 4'000'000;
            av_opt_set(codec_->priv_data, "crf", "10", 0);
            av_opt_set(codec_->priv_data, "deadline", "realtime", 0);
            av_opt_set(codec_->priv_data, "cpu-used", "8", 0);
            if (lean) av_opt_set(codec_->priv_data, "lag-in-frames", "0", 0);
        }
        rc = avcodec_open2(codec_, codec, nullptr);
        if (rc < 0) return fail(VideoFailure::Setup, rc, name);
        rc = avcodec_parameters_from_context(stream_->codecpar, codec_);
        if (rc < 0) return fail(VideoFailure::Setup, rc, "avcodec_parameters_from_context");
        stream_->time_base = codec_->time_base;
        stream_->avg_frame_rate = codec_->framerate;

        frame_->format = codec_->pix_fmt;
        frame_->width = s.width;
        frame_->height = s.height;
        rc = av_frame_get_buffer(frame_, 0);
        if (rc < 0) return fail(VideoFailure::Setup, rc, "av_frame_get_buffer");
        scaler_ = sws_getContext(s.width, s.height, AV_PIX_FMT_RGB0, s.width, s.height,
                                 AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr,
                                 nullptr, nullptr);
        if (!scaler_) return fail(VideoFailure::Setup, AVERROR(EINVAL), "sws_getContext");
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(scaler_, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);

        io_ = DescriptorContext(&file_, true);
        if (!io_) return fail(VideoFailure::Open, AVERROR(ENOMEM), "");
        format_->pb = io_;
        format_->flags |= AVFMT_FLAG_CUSTOM_IO;
        // The MP4 muxer reads the file back to move its index to the front;
        // it asks for that by name, and gets the same descriptor.
        format_->opaque = this;
        format_->io_open = ReopenForReading;
        format_->io_close2 = CloseReading;
        AVDictionary* options = nullptr;
        // The index first, so that a player can start before it has it all.
        if (mp4) av_dict_set(&options, "movflags", "+faststart", 0);
        rc = avformat_write_header(format_, &options);
        av_dict_free(&options);
        if (rc < 0) return fail(VideoFailure::Write, rc, "");
        encoderName_ = name;
        open_ = true;
        return true;
    }

    bool addFrame(const unsigned char* pixels, int stride) override {
        if (!open_) return false;
        int rc = av_frame_make_writable(frame_);
        if (rc < 0) return fail(VideoFailure::Encode, rc, "av_frame_make_writable");
        const uint8_t* const planes[] = {pixels};
        const int strides[] = {stride};
        sws_scale(scaler_, planes, strides, 0, settings_.height, frame_->data, frame_->linesize);
        frame_->pts = next_++;
        rc = avcodec_send_frame(codec_, frame_);
        if (rc < 0) return fail(VideoFailure::Encode, rc, "");
        return drain();
    }

    bool finish() override {
        if (!open_) return false;
        open_ = false;
        int rc = avcodec_send_frame(codec_, nullptr);
        if (rc < 0) return fail(VideoFailure::Encode, rc, "");
        if (!drain()) return false;
        rc = av_write_trailer(format_);
        if (rc < 0) return fail(VideoFailure::Finish, rc, "");
        if (format_->pb->error < 0) return fail(VideoFailure::Finish, format_->pb->error, "");
        // What is still buffered: a full disk shows here.
        avio_flush(format_->pb);
        if (format_->pb->error < 0) return fail(VideoFailure::Finish, format_->pb->error, "");
        return true;
    }

    const VideoFailure& failure() const override { return failure_; }
    std::string encoderName() const override { return encoderName_; }

  private:
    static int ReopenForReading(AVFormatContext* s, AVIOContext** pb, const char*, int flags,
                                AVDictionary**) {
        auto* self = static_cast<FfmpegEncoder*>(s->opaque);
        if (flags & AVIO_FLAG_WRITE) return AVERROR(EPERM);
        auto* d = new Descriptor{self->file_.fd, 0};
        *pb = DescriptorContext(d, false);
        if (!*pb) {
            delete d;
            return AVERROR(ENOMEM);
        }
        return 0;
    }
    static int CloseReading(AVFormatContext*, AVIOContext* pb) {
        if (!pb) return 0;
        delete static_cast<Descriptor*>(pb->opaque);
        FreeContext(&pb);
        return 0;
    }

    bool drain() {
        for (;;) {
            int rc = avcodec_receive_packet(codec_, packet_);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return fail(VideoFailure::Encode, rc, "");
            // Each frame lasts one tick, the last one too.
            if (packet_->duration == 0) packet_->duration = 1;
            av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            rc = av_interleaved_write_frame(format_, packet_);
            if (rc < 0) return fail(VideoFailure::Write, rc, "");
        }
    }

    bool fail(VideoFailure::Stage stage, int code, const std::string& where) {
        open_ = false;
        failure_.stage = stage;
        // AVERROR(e) is -e; the libraries' own codes are four-letter tags,
        // far below any error number.
        failure_.errorNumber = code < 0 && code > -4096 ? -code : 0;
        std::string detail = ErrorText(code);
        if (!where.empty()) detail += " [" + where + "]";
        const std::string logged = TakeLastLogged();
        if (!logged.empty()) detail += "; " + logged;
        failure_.detail = detail;
        return false;
    }

    VideoSettings settings_;
    Descriptor file_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVStream* stream_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwsContext* scaler_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int64_t next_ = 0;
    bool open_ = false;
    std::string encoderName_;
    VideoFailure failure_;
};

} // namespace

} // namespace cm

extern "C" __attribute__((visibility("default"))) cm::VideoEncoder* cm_make_video_encoder() {
    return new cm::FfmpegEncoder;
}
