#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

// Videos for tests, made from real ones read in place.
namespace TestVideos {

// `movie` (an MP4 or MOV) with the display matrix of every track header set to a, b, c, d (16.16
// fixed point; a point (p, q) is shown at (a·p + c·q, b·p + d·q)), the rest of the matrix kept.
inline QByteArray withDisplayMatrix(QByteArray movie, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                    std::uint32_t d)
{
    for (qsizetype at = movie.indexOf("tkhd"); at >= 4; at = movie.indexOf("tkhd", at + 4)) {
        // After the type: version and flags, then the times, track id and duration (32 or 64 bits
        // by version), 8 reserved bytes, layer, group, volume and 2 reserved bytes.
        const bool wide = movie.at(at + 4) == 1;
        const qsizetype matrix = at + 4 + 4 + (wide ? 32 : 20) + 8 + 8;
        if (matrix + 36 > movie.size())
            break;
        char *cells = movie.data() + matrix;
        qToBigEndian(a, cells);
        qToBigEndian(b, cells + 4);
        qToBigEndian(c, cells + 12);
        qToBigEndian(d, cells + 16);
    }
    return movie;
}

} // namespace TestVideos
