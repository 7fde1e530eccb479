#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// The two places of a version localization where App Store Connect shows a creative asset, with
// the image and video sizes each takes.
enum class CreativePlacement { header, searchResults };

namespace CreativePlacements {

[[nodiscard]] QList<CreativePlacement> allCases();
[[nodiscard]] QString rawValue(CreativePlacement placement);
[[nodiscard]] std::optional<CreativePlacement> fromRaw(const QString &text);
[[nodiscard]] QString title(CreativePlacement placement);
[[nodiscard]] QSize pixelSize(CreativePlacement placement);
[[nodiscard]] QString sizeText(CreativePlacement placement);
[[nodiscard]] QString imageRequirement(CreativePlacement placement);

// Whether an image of that size fits the place; a 5244×2950 PNG fits both.
[[nodiscard]] bool accepts(CreativePlacement placement, int width, int height, bool isPNG);
// What keeps a video from the place (size, then duration, then frame rate); empty when it fits.
[[nodiscard]] QStringList videoProblems(CreativePlacement placement, int width, int height, double seconds,
                                        double framesPerSecond);

} // namespace CreativePlacements
