#include "ReportFile.h"

#include <QStringDecoder>

#include <zlib.h>

#include <algorithm>

namespace ReportFile {

namespace {

constexpr qsizetype trailerSize = 8;
// Far beyond any report; keeps a forged trailer size from asking for more than memory holds.
constexpr qint64 absoluteBound = qint64(1) << 30;

quint32 littleEndian32(QByteArrayView data, qsizetype at)
{
    return quint32(quint8(data[at])) | quint32(quint8(data[at + 1])) << 8 | quint32(quint8(data[at + 2])) << 16
           | quint32(quint8(data[at + 3])) << 24;
}

bool hasMagic(QByteArrayView data, qsizetype at)
{
    return at + 1 < data.size() && quint8(data[at]) == 0x1F && quint8(data[at + 1]) == 0x8B;
}

// The offset of the deflate data of the member starting at `start`, or nothing when its header
// reaches into the last 8 bytes.
std::optional<qsizetype> payloadStart(QByteArrayView data, qsizetype start)
{
    if (start + 10 > data.size())
        return std::nullopt;
    const quint8 flags = quint8(data[start + 3]);
    qsizetype position = start + 10;
    const qsizetype end = data.size();
    auto pastZero = [&](qsizetype from) {
        while (from < end && data[from] != '\0')
            ++from;
        return std::min(from + 1, end);
    };
    if (flags & 4) {
        if (start + 12 > end)
            return std::nullopt;
        position = start + 12 + (qsizetype(quint8(data[start + 10])) | qsizetype(quint8(data[start + 11])) << 8);
    }
    if (flags & 8)
        position = pastZero(position);
    if (flags & 16)
        position = pastZero(position);
    if (flags & 2)
        position += 2;
    if (position >= end - trailerSize)
        return std::nullopt;
    return position;
}

} // namespace

Expected<QByteArray, GunzipError> gunzip(QByteArrayView data)
{
    if (data.size() < 19 || !hasMagic(data, 0))
        return GunzipError::notGzip;
    const auto first = payloadStart(data, 0);
    if (!first)
        return GunzipError::notGzip;

    // The bound the one-shot decoder reached after four capacities: 64 × the first.
    const qint64 payload = data.size() - trailerSize - *first;
    const qint64 expected = littleEndian32(data, data.size() - 4);
    const qint64 capacity = std::max({qint64(65536), 4 * payload, expected});
    const qint64 bound = std::min(64 * capacity, absoluteBound);

    QByteArray out;
    out.reserve(qsizetype(std::min({expected, bound, qint64(64) << 20})));
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return GunzipError::undecodable;
    struct Ender {
        z_stream *stream;
        ~Ender() { inflateEnd(stream); }
    } ender{&stream};

    qsizetype position = *first;
    char chunk[1 << 16];
    for (;;) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data() + position));
        stream.avail_in = uInt(data.size() - position);
        int status = Z_OK;
        while (status != Z_STREAM_END) {
            stream.next_out = reinterpret_cast<Bytef *>(chunk);
            stream.avail_out = sizeof chunk;
            status = inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END)
                return GunzipError::undecodable; // bad data, or input ended inside the member
            out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
            if (out.size() >= bound)
                return GunzipError::undecodable;
        }
        position = data.size() - qsizetype(stream.avail_in);
        if (position + trailerSize > data.size())
            return GunzipError::undecodable; // trailer cut short
        position += trailerSize;
        // Anything after the last member that is not another member (zero padding) is ignored.
        if (!hasMagic(data, position))
            return out;
        const auto next = payloadStart(data, position);
        if (!next)
            return GunzipError::undecodable;
        position = *next;
        inflateReset(&stream);
    }
}

Expected<QString, TextError> text(QByteArrayView body)
{
    QByteArrayView bytes = body;
    QByteArray inflated;
    auto unzipped = gunzip(body);
    if (unzipped) {
        inflated = std::move(unzipped).value();
        bytes = inflated;
    } else if (unzipped.error() == GunzipError::undecodable) {
        return TextError::undecodable;
    }
    // The decoder drops one leading byte-order mark by default.
    // Stateless, so a sequence cut at the end of the file is an error, not a wait for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder(bytes);
    if (decoder.hasError())
        return TextError::notUTF8;
    return decoded;
}

} // namespace ReportFile
