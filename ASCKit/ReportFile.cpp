#include "ReportFile.h"

#include <QStringDecoder>

#include <zlib.h>

#include <algorithm>

namespace ReportFile {

namespace {

constexpr qsizetype trailerSize = 8;
// The output allowed, all members together. The size a trailer claims is never trusted: a few
// forged bytes would make a small file inflate to gigabytes. Deflate expands data up to about
// 1000 times; text reports stay far below 256, and any file may give 4 MiB.
constexpr qint64 maxExpansion = 256;
constexpr qint64 minOutputBound = qint64(4) << 20;
constexpr qint64 maxOutputBound = qint64(256) << 20;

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

    const qint64 payload = data.size() - trailerSize - *first;
    const qint64 bound = std::min(std::max(maxExpansion * payload, minOutputBound), maxOutputBound);

    // Grows as the data inflates; nothing is reserved on the word of the trailer.
    QByteArray out;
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
                return GunzipError::tooLarge;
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
    } else {
        switch (unzipped.error()) {
        case GunzipError::notGzip:
            break; // read as it is
        case GunzipError::undecodable:
            return TextError::undecodable;
        case GunzipError::tooLarge:
            return TextError::tooLarge;
        }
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
