#pragma once

#include <QString>

// What the checks of a preview or creative video need, read from the container's headers only:
// no frame is decoded. Anything that cannot be read stays 0, so an unreadable file fails every
// rule that has a lower bound.
struct VideoFacts {
    // The first video stream's size as it is shown: its stored size turned by the stream's
    // display matrix, as absolute values rounded half away from zero.
    int width = 0;
    int height = 0;
    // The stream's average frame rate.
    double framesPerSecond = 0;
    // The container's duration.
    double seconds = 0;

    // Reads a file; a file that does not open or has no video stream gives zero size and rate, and
    // one whose shown size is past 65535 pixels a side reads as one that does not open (all zero).
    [[nodiscard]] static VideoFacts read(const QString &path);

    friend bool operator==(const VideoFacts &, const VideoFacts &) = default;
};
