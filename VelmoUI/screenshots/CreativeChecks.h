#pragma once

#include "CreativePlacement.h"

#include <QString>
#include <QStringList>

#include <optional>

// The checks of an image or video picked for a creative placement, before anything is sent.
namespace CreativeChecks {

struct Result {
    // One sentence per fault; empty when the file may be uploaded.
    QStringList problems;
    bool video = false;
    // The confirmation's line for a file that passed: "name · W×H" or "name · W×H · 12.0s".
    QString label;

    friend bool operator==(const Result &, const Result &) = default;
};

// A ".mov", ".mp4" or ".m4v" file (any case) is measured as a video, anything else read as an
// image. An image's format and transparency are read from its bytes, not its name, so a PNG saved
// as ".jpg" is still refused for its alpha channel.
[[nodiscard]] Result inspect(const QString &path, CreativePlacement placement);

} // namespace CreativeChecks
