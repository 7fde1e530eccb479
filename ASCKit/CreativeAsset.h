#pragma once

#include "CreativePlacement.h"

#include <QString>
#include <QUrl>

#include <optional>

// Whether a creative is a still image or a video; it decides the asset library's resource type.
enum class CreativeMedia { image, video };

namespace CreativeMedias {

[[nodiscard]] inline QString rawValue(CreativeMedia media)
{
    switch (media) {
    case CreativeMedia::image:
        return QStringLiteral("image");
    case CreativeMedia::video:
        return QStringLiteral("video");
    }
    return {};
}

[[nodiscard]] inline QString libraryType(CreativeMedia media)
{
    switch (media) {
    case CreativeMedia::image:
        return QStringLiteral("appAssetLibraryImages");
    case CreativeMedia::video:
        return QStringLiteral("appAssetLibraryVideos");
    }
    return {};
}

} // namespace CreativeMedias

// One asset-library placement on a version localization: `id` names the placement, not the media.
struct CreativeAsset {
    QString id;
    CreativePlacement placement = CreativePlacement::header;
    CreativeMedia media = CreativeMedia::image;
    std::optional<QString> mediaID{};
    QString fileName;
    QString state{};
    std::optional<QUrl> thumbnailURL{};
    bool operator==(const CreativeAsset &) const = default;
};
