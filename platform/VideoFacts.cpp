#include "VideoFacts.h"

#include <QFile>
#include <QLibrary>

#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace {

// libavformat brings about a hundred libraries with it, whose loading cost every start some
// 50 ms; it is loaded on the first read instead, the major version the build compiled against.
struct Demuxer {
    decltype(&avformat_open_input) openInput = nullptr;
    decltype(&avformat_close_input) closeInput = nullptr;
    decltype(&av_stream_get_side_data) sideData = nullptr;

    [[nodiscard]] bool isLoaded() const { return openInput && closeInput && sideData; }
};

const Demuxer &demuxer()
{
    static const Demuxer loaded = [] {
        Demuxer out;
        QLibrary library(QStringLiteral("avformat"), LIBAVFORMAT_VERSION_MAJOR);
        if (!library.load())
            return out;
        out.openInput = reinterpret_cast<decltype(&avformat_open_input)>(library.resolve("avformat_open_input"));
        out.closeInput = reinterpret_cast<decltype(&avformat_close_input)>(library.resolve("avformat_close_input"));
        out.sideData = reinterpret_cast<decltype(&av_stream_get_side_data)>(library.resolve("av_stream_get_side_data"));
        return out;
    }();
    return loaded;
}

// The largest side a track header can state: its width and height are 16.16 fixed point.
constexpr double maxSide = 65535;

} // namespace

VideoFacts VideoFacts::read(const QString &path)
{
    VideoFacts facts;
    const Demuxer &av = demuxer();
    if (!av.isLoaded())
        return facts;
    AVFormatContext *context = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (av.openInput(&context, file.constData(), nullptr, nullptr) < 0)
        return facts;

    if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
        facts.seconds = double(context->duration) / AV_TIME_BASE;

    // The first video stream, not the one libavformat would rank best.
    const AVStream *stream = nullptr;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            stream = context->streams[i];
            break;
        }
    }
    if (stream) {
        double width = stream->codecpar->width;
        double height = stream->codecpar->height;
        size_t size = 0;
        // A phone records portrait video as landscape frames with a quarter turn in this matrix.
        const uint8_t *data = av.sideData(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
        if (data && size >= 9 * sizeof(int32_t)) {
            const auto *matrix = reinterpret_cast<const int32_t *>(data);
            // 16.16 fixed point; a point (p, q) goes to (a·p + c·q, b·p + d·q).
            const double a = matrix[0] / 65536.0;
            const double b = matrix[1] / 65536.0;
            const double c = matrix[3] / 65536.0;
            const double d = matrix[4] / 65536.0;
            const double turnedWidth = a * width + c * height;
            const double turnedHeight = b * width + d * height;
            width = turnedWidth;
            height = turnedHeight;
        }
        // std::round takes halves away from zero. A matrix that makes the picture larger than a
        // track header can state (65535 pixels a side) gives no size a check could use: the
        // file reads as one that does not open.
        width = std::round(std::abs(width));
        height = std::round(std::abs(height));
        if (!std::isfinite(width) || !std::isfinite(height) || width > maxSide || height > maxSide) {
            av.closeInput(&context);
            return {};
        }
        facts.width = int(width);
        facts.height = int(height);
        const AVRational rate = stream->avg_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            facts.framesPerSecond = av_q2d(rate);
    }
    av.closeInput(&context);
    return facts;
}
