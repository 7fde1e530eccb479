#include "VideoFacts.h"

#include <QFile>

#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

VideoFacts VideoFacts::read(const QString &path)
{
    VideoFacts facts;
    AVFormatContext *context = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (avformat_open_input(&context, file.constData(), nullptr, nullptr) < 0)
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
        const uint8_t *data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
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
        // std::round takes halves away from zero.
        facts.width = int(std::round(std::abs(width)));
        facts.height = int(std::round(std::abs(height)));
        const AVRational rate = stream->avg_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            facts.framesPerSecond = av_q2d(rate);
    }
    avformat_close_input(&context);
    return facts;
}
