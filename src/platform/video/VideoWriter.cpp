/*
 * Encodes RGBA frames and optional interleaved stereo floats into an MP4 with H.264 video and AAC
 * audio, using FFmpeg. The work is done by State: the constructor opens the muxer, then the
 * encoders, then writes the header. A frame is converted to YUV and encoded at once, whereas audio
 * is made planar and queued in a FIFO until a whole encoder frame is there. Both paths meet in
 * encode, which rescales packet times and passes packets to the muxer. finish() must come last to
 * flush the encoders and write the trailer; after it, further writes throw.
 */
#include "platform/video/VideoWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>
#include <vector>

namespace vorna::video {

namespace {

std::string errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg's free functions for contexts, frames and packets take the address of a pointer and null
// it; the by-value parameter gives them a local one to clear.
struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct SwsDeleter {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct SwrDeleter {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct FifoDeleter {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};

using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;

constexpr AVChannelLayout stereoLayout = AV_CHANNEL_LAYOUT_STEREO;

}  // namespace

struct VideoWriter::State {
    std::string file;
    VideoFormat format;
    // Owned here and freed in the destructor. The AVStream pointers below belong to it and are not
    // freed separately.
    AVFormatContext* muxer = nullptr;
    bool headerWritten = false;
    bool finished = false;

    const AVCodec* videoCodec = nullptr;
    CodecContext video;
    AVStream* videoStream = nullptr;
    Frame videoFrame;
    std::unique_ptr<SwsContext, SwsDeleter> scaler;
    // Frames handed over so far, which is also the next frame's timestamp.
    std::int64_t frames = 0;

    CodecContext audio;
    AVStream* audioStream = nullptr;
    Frame audioFrame;
    std::unique_ptr<SwrContext, SwrDeleter> resampler;
    std::unique_ptr<AVAudioFifo, FifoDeleter> fifo;
    // Samples per channel sent to the encoder so far, including padding; the next audio frame's
    // timestamp.
    std::int64_t audioSamples = 0;

    // One packet is reused for both streams, because the muxer takes over its contents on each
    // write.
    std::unique_ptr<AVPacket, PacketDeleter> packet{av_packet_alloc()};

    // Also runs when the constructor throws halfway, so it copes with a muxer that was never made
    // or has no open file. finish() leaves pb null, which skips the close here.
    ~State()
    {
        if (muxer) {
            if (muxer->pb)
                avio_closep(&muxer->pb);
            avformat_free_context(muxer);
        }
    }

    [[noreturn]] void fail(const std::string& what, int code) const
    {
        throw VideoError("cannot write video '" + file + "': " + what + " (" + errorText(code) + ")");
    }
    [[noreturn]] void fail(const std::string& what) const
    {
        throw VideoError("cannot write video '" + file + "': " + what);
    }

    // FFmpeg reports errors as negative codes; zero and positive results pass, as some calls
    // return a count or a status.
    void check(int code, const char* what) const
    {
        if (code < 0)
            fail(what, code);
    }

    void openMuxer()
    {
        check(avformat_alloc_output_context2(&muxer, nullptr, "mp4", file.c_str()), "no MP4 muxer");
    }

    // Returns a context that is not opened yet. The header flag must be set before avcodec_open2:
    // MP4 keeps the codec's setup data in the file header, not in the packets.
    CodecContext openCodecContext(const AVCodec* codec)
    {
        CodecContext context(avcodec_alloc_context3(codec));
        if (!context)
            fail("out of memory for the encoder");
        if (muxer->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        return context;
    }

    // Call only after the encoder has been opened, since the copied parameters include setup data
    // that opening produces. The time base is only a request: writing the header may change it,
    // which is why encode() rescales.
    AVStream* addStream(AVCodecContext* context)
    {
        AVStream* stream = avformat_new_stream(muxer, nullptr);
        if (!stream)
            fail("out of memory for a stream");
        check(avcodec_parameters_from_context(stream->codecpar, context), "cannot describe the stream");
        stream->time_base = context->time_base;
        return stream;
    }

    void openVideo()
    {
        // 4:2:0 video stores one colour sample per 2x2 pixels, so both sides must be even.
        if (format.width <= 0 || format.height <= 0 || format.width % 2 != 0 || format.height % 2 != 0)
            fail("the frame size must be even and positive, got " + std::to_string(format.width) + "x" +
                 std::to_string(format.height));
        if (format.fps <= 0)
            fail("the frame rate must be positive, got " + std::to_string(format.fps));
        // libx264 is preferred because the quality options below are its own; another H.264
        // encoder serves only when none of them is asked for.
        videoCodec = avcodec_find_encoder_by_name("libx264");
        if (!videoCodec)
            videoCodec = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!videoCodec)
            fail("this FFmpeg build has no H.264 encoder");

        video = openCodecContext(videoCodec);
        video->width = format.width;
        video->height = format.height;
        // One tick per frame, so a frame's timestamp is simply its number.
        video->time_base = AVRational{1, format.fps};
        video->framerate = AVRational{format.fps, 1};
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        // At most two seconds between keyframes, for example 60 frames at 30 fps, which bounds how
        // far a player must decode after a seek.
        video->gop_size = format.fps * 2;
        // These four only label the stream; the scaler set up below has to produce matching
        // values.
        video->color_range = AVCOL_RANGE_MPEG;
        video->colorspace = AVCOL_SPC_BT709;
        video->color_primaries = AVCOL_PRI_BT709;
        video->color_trc = AVCOL_TRC_BT709;
        AVDictionary* options = nullptr;
        const bool x264 = std::string(videoCodec->name) == "libx264";
        if (format.lossless && !x264)
            fail("lossless video needs the libx264 encoder, which this FFmpeg build lacks");
        if ((format.crf || format.preset) && !x264)
            fail("a CRF or preset needs the libx264 encoder, which this FFmpeg build lacks");
        // Quantiser 0 is x264's lossless mode. This branch comes first, so a CRF or preset given
        // along with lossless has no effect.
        if (format.lossless) {
            av_dict_set(&options, "preset", "ultrafast", 0);
            av_dict_set(&options, "qp", "0", 0);
        } else if (x264) {
            // The encoder shares the cores with software rendering: superfast spends less time than
            // veryfast at the same quality target, for a somewhat larger file.
            av_dict_set(&options, "preset", format.preset.value_or("superfast").c_str(), 0);
            av_dict_set(&options, "crf", std::to_string(format.crf.value_or(18)).c_str(), 0);
        } else {
            // A quarter of a bit per pixel: 1920x1080 at 60 fps gives 31,104,000 bits per second.
            // The cast widens the product before it can exceed an int.
            video->bit_rate = static_cast<std::int64_t>(format.width) * format.height * format.fps / 4;
        }
        // Opening takes the options it knows out of the dictionary and leaves the rest, so the
        // dictionary has to be freed either way, and before check() can throw.
        const int opened = avcodec_open2(video.get(), videoCodec, &options);
        av_dict_free(&options);
        check(opened, (std::string("cannot open the H.264 encoder ") + videoCodec->name).c_str());
        videoStream = addStream(video.get());

        videoFrame.reset(av_frame_alloc());
        if (!videoFrame)
            fail("out of memory for a frame");
        videoFrame->format = video->pix_fmt;
        videoFrame->width = format.width;
        videoFrame->height = format.height;
        // Needs the format, width and height set just above to size the planes.
        check(av_frame_get_buffer(videoFrame.get(), 0), "out of memory for a frame");

        scaler.reset(sws_getContext(format.width, format.height, AV_PIX_FMT_RGBA, format.width, format.height,
                                    AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
        if (!scaler)
            fail("cannot set up the RGBA to YUV conversion");
        // The file says BT.709, so convert with its matrix rather than the default BT.601.
        const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
        // The source range is 1 (full, as RGB is) and the target range 0 (limited), matching
        // color_range above. Brightness stays 0; contrast and saturation are 16.16 fixed point,
        // where 1 << 16 means 1.0.
        sws_setColorspaceDetails(scaler.get(), coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
    }

    void openAudio()
    {
        if (format.sampleRate <= 0)
            fail("the sample rate must be positive, got " + std::to_string(format.sampleRate));
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec)
            fail("this FFmpeg build has no AAC encoder");
        audio = openCodecContext(codec);
        audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio->sample_rate = format.sampleRate;
        audio->bit_rate = 192000;
        audio->time_base = AVRational{1, format.sampleRate};
        check(av_channel_layout_copy(&audio->ch_layout, &stereoLayout), "cannot set the channel layout");
        check(avcodec_open2(audio.get(), codec, nullptr), "cannot open the AAC encoder");
        audioStream = addStream(audio.get());

        SwrContext* swr = nullptr;
        AVChannelLayout layout = stereoLayout;  // this FFmpeg takes the layouts as non-const
        // Output settings come first, then input. The layout and rate are equal on both sides, so
        // only interleaved float becomes planar float.
        check(swr_alloc_set_opts2(&swr, &layout, audio->sample_fmt, audio->sample_rate, &layout,
                                  AV_SAMPLE_FMT_FLT, format.sampleRate, 0, nullptr),
              "cannot set up the audio conversion");
        resampler.reset(swr);
        check(swr_init(resampler.get()), "cannot set up the audio conversion");

        // The size is only a starting capacity, as the FIFO grows when written to. A frame_size of
        // 0 means the encoder takes any length; 1024 is used then, as in drainFifo().
        fifo.reset(av_audio_fifo_alloc(audio->sample_fmt, 2, audio->frame_size > 0 ? audio->frame_size : 1024));
        audioFrame.reset(av_frame_alloc());
        if (!fifo || !audioFrame)
            fail("out of memory for audio");
    }

    void writeHeader()
    {
        if (!(muxer->oformat->flags & AVFMT_NOFILE))
            check(avio_open(&muxer->pb, file.c_str(), AVIO_FLAG_WRITE), "cannot create the file");
        AVDictionary* options = nullptr;
        // The index goes to the front once the file is complete, so players can start at once.
        av_dict_set(&options, "movflags", "+faststart", 0);
        // Both streams must exist by now, since the header fixes the set of streams.
        const int written = avformat_write_header(muxer, &options);
        av_dict_free(&options);
        check(written, "cannot write the MP4 header");
        headerWritten = true;
    }

    // Sends one frame (or, with nullptr, the end) to an encoder and muxes what comes out.
    void encode(AVCodecContext* context, AVStream* stream, AVFrame* frame)
    {
        // The encoder keeps its own reference to the frame's data, so the caller may reuse the
        // frame object afterwards.
        check(avcodec_send_frame(context, frame), "the encoder refused a frame");
        for (;;) {
            // One frame in may give no packet or several, because encoders hold frames back.
            // EAGAIN means more input is needed; EOF follows once everything has come out after a
            // nullptr frame.
            const int received = avcodec_receive_packet(context, packet.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            check(received, "encoding failed");
            // Without a duration the MP4 muxer ends the edit list where the last frame starts,
            // and players drop that frame.
            if (packet->duration == 0 && context->codec_type == AVMEDIA_TYPE_VIDEO)
                packet->duration = 1;
            // From encoder ticks to stream ticks: with 1/30 and a stream base of 1/15360,
            // timestamp 3 becomes 1536.
            av_packet_rescale_ts(packet.get(), context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer may queue packets to put audio and video in time order, and it leaves the
            // packet blank for the next round.
            check(av_interleaved_write_frame(muxer, packet.get()), "cannot write to the file");
        }
    }

    // Encodes whole encoder frames from the FIFO; with `flush`, also the last partial one.
    void drainFifo(bool flush)
    {
        const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
        const bool variableLast = (audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;
        // With frames of 1024, 2500 queued samples give two frames and leave 452 behind; a flush
        // then sends those as well.
        while (av_audio_fifo_size(fifo.get()) >= frameSize || (flush && av_audio_fifo_size(fifo.get()) > 0)) {
            const int available = std::min(av_audio_fifo_size(fifo.get()), frameSize);
            // The encoder may still refer to the previous buffer, so each round drops it and
            // allocates a new one.
            av_frame_unref(audioFrame.get());
            audioFrame->format = audio->sample_fmt;
            audioFrame->sample_rate = audio->sample_rate;
            // An encoder that cannot take a short last frame gets a full one: 452 samples are
            // followed by 572 of silence.
            audioFrame->nb_samples = available < frameSize && !variableLast ? frameSize : available;
            check(av_channel_layout_copy(&audioFrame->ch_layout, &audio->ch_layout), "cannot set the channel layout");
            check(av_frame_get_buffer(audioFrame.get(), 0), "out of memory for audio");
            // Silence goes in first; the read below then overwrites the beginning with the real
            // samples.
            if (available < audioFrame->nb_samples)
                av_samples_set_silence(audioFrame->extended_data, 0, audioFrame->nb_samples, 2, audio->sample_fmt);
            av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(audioFrame->extended_data), available);
            // The time base is one sample, so successive full frames of 1024 start at 0, 1024 and
            // 2048.
            audioFrame->pts = audioSamples;
            audioSamples += audioFrame->nb_samples;
            encode(audio.get(), audioStream, audioFrame.get());
        }
    }

    // Converts `count` interleaved stereo samples (nullptr: what the converter still holds).
    void convertAudio(const float* samples, int count)
    {
        // An upper bound that includes samples the converter still holds. When flushing with
        // nothing held it is 0, and there is nothing to do. Counts here are per channel.
        const int capacity = swr_get_out_samples(resampler.get(), count);
        if (capacity <= 0)
            return;
        std::vector<float> left(static_cast<std::size_t>(capacity));
        std::vector<float> right(static_cast<std::size_t>(capacity));
        std::uint8_t* out[2] = {reinterpret_cast<std::uint8_t*>(left.data()), reinterpret_cast<std::uint8_t*>(right.data())};
        const std::uint8_t* in[1] = {reinterpret_cast<const std::uint8_t*>(samples)};
        // A null input, unlike an input of zero samples, tells the converter that the stream has
        // ended.
        const int converted = swr_convert(resampler.get(), out, capacity, samples ? in : nullptr, count);
        check(converted, "audio conversion failed");
        void* planes[2] = {left.data(), right.data()};
        // The comparison catches both a short write and a negative error code.
        if (av_audio_fifo_write(fifo.get(), planes, converted) < converted)
            fail("out of memory for audio");
    }

    void requireOpen() const
    {
        if (finished)
            fail("the file is already finished");
    }
};

VideoWriter::VideoWriter(const std::filesystem::path& file, const VideoFormat& format)
    : state_(std::make_unique<State>())
{
    // FFmpeg's informational chatter (encoder settings, statistics) would break the caller's
    // progress line; warnings and errors still come through.
    if (av_log_get_level() > AV_LOG_WARNING)
        av_log_set_level(AV_LOG_WARNING);
    state_->file = file.string();
    state_->format = format;
    // The muxer comes first because opening an encoder reads its format flags and adds a stream to
    // it. The header comes last, so a format that is refused throws before the target file is
    // created.
    state_->openMuxer();
    state_->openVideo();
    if (format.audio)
        state_->openAudio();
    state_->writeHeader();
}

// Defined where State is complete, as deleting it requires. Destruction without finish() releases
// everything but writes no trailer.
VideoWriter::~VideoWriter() = default;

void VideoWriter::writeFrame(std::span<const std::uint8_t> rgba)
{
    State& s = *state_;
    s.requireOpen();
    // Widened before multiplying; 1920x1080 needs 8,294,400 bytes. The rows must be packed,
    // without padding, to match the stride below.
    const std::size_t expected = static_cast<std::size_t>(s.format.width) * static_cast<std::size_t>(s.format.height) * 4;
    if (rgba.size() != expected)
        s.fail("a frame has " + std::to_string(rgba.size()) + " bytes, expected " + std::to_string(expected) + " for " +
               std::to_string(s.format.width) + "x" + std::to_string(s.format.height) + " RGBA");
    // The encoder may still hold the buffer of an earlier frame for look-ahead. Writing into it
    // would change that picture, so a shared buffer is replaced by a new one first.
    s.check(av_frame_make_writable(s.videoFrame.get()), "out of memory for a frame");
    const std::uint8_t* source[1] = {rgba.data()};
    const int sourceStride[1] = {s.format.width * 4};
    sws_scale(s.scaler.get(), source, sourceStride, 0, s.format.height, s.videoFrame->data, s.videoFrame->linesize);
    // Counted in units of 1/fps: at 30 fps, frame 90 is shown at 3 s.
    s.videoFrame->pts = s.frames++;
    s.encode(s.video.get(), s.videoStream, s.videoFrame.get());
}

void VideoWriter::writeAudio(std::span<const float> stereo)
{
    State& s = *state_;
    s.requireOpen();
    if (!s.audio)
        s.fail("audio was written to a video opened without audio");
    if (stereo.size() % 2 != 0)
        s.fail("stereo audio needs an even number of samples, got " + std::to_string(stereo.size()));
    if (stereo.empty())
        return;
    // Two floats make one sample per channel, so 2048 floats count as 1024. What does not fill an
    // encoder frame waits in the FIFO for the next call.
    s.convertAudio(stereo.data(), static_cast<int>(stereo.size() / 2));
    s.drainFifo(false);
}

void VideoWriter::finish()
{
    State& s = *state_;
    s.requireOpen();
    // Set before the work, so a finish() that fails partway cannot be repeated and no more data is
    // accepted.
    s.finished = true;
    if (s.audio) {
        // The order matters: the converter's remainder goes into the FIFO, the FIFO is emptied
        // into the encoder, and only then is the encoder told that the input has ended.
        s.convertAudio(nullptr, 0);
        s.drainFifo(true);
        s.encode(s.audio.get(), s.audioStream, nullptr);
    }
    s.encode(s.video.get(), s.videoStream, nullptr);
    // Must follow the last packet of both streams; it also writes out packets the muxer still has
    // queued.
    s.check(av_write_trailer(s.muxer), "cannot complete the file");
    // Closing writes the remaining buffered bytes, so a full disk may show up only here.
    s.check(avio_closep(&s.muxer->pb), "cannot close the file");
}

// Counts frames as they are handed to the encoder, which may not have output them yet.
std::int64_t VideoWriter::framesWritten() const { return state_->frames; }

const char* VideoWriter::videoEncoderName() const { return state_->videoCodec->name; }

}  // namespace vorna::video
