#pragma once

#include "listing/RawValue.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// The exact screenshot sizes App Store Connect offers for a platform, whether an image already
// has one, which one suits it best, and the render of any image into one of them as an opaque PNG.
// Pure functions: each call decodes the bytes it is given anew.
namespace ScreenshotFit {

// The raw value is also the label people see.
enum class Mode { fill, fit };
[[nodiscard]] QString rawValue(Mode mode);

// One exact size of a display type.
struct Target {
    QString type;
    qint64 width = 0;
    qint64 height = 0;

    // "APP_IPHONE_67-1290x2796": lists of targets are keyed by it.
    [[nodiscard]] QString id() const;
    // "iPhone 6.9″ · 1320 × 2868"
    [[nodiscard]] QString label() const;

    friend bool operator==(const Target &, const Target &) = default;
};

// What decoding found: pixel size and whether the bitmap carries an alpha channel at all.
struct ImageFacts {
    qint64 width = 0;
    qint64 height = 0;
    bool hasAlpha = false;

    friend bool operator==(const ImageFacts &, const ImageFacts &) = default;
};

// The platform name is compared exactly; any name other than "macOS", "tvOS" and "visionOS"
// takes the iPhone and iPad sizes.
[[nodiscard]] QList<Target> fitTargets(const QString &platform);
// "1290 × 2796 (iPhone 6.9″), …": the sizes hint texts quote as accepted examples.
[[nodiscard]] QString fitTargetExamples(const QString &platform);
// The target the image already is, orientation included; none for images with alpha.
[[nodiscard]] std::optional<Target> exactScreenshotTarget(const QByteArray &image, const QString &platform);
// The image's own size when it is one of the targets, else the target whose aspect ratio is nearest
// (the earliest of equally near ones); the first target for bytes that do not decode.
[[nodiscard]] std::optional<Target> closestFitTarget(const QByteArray &image, const QString &platform);
// The image drawn into exactly the target's size as an opaque sRGB PNG; none when the bytes do not
// decode. `position` (clamped to 0…1) picks the part kept on the axis that overflows.
[[nodiscard]] std::optional<QByteArray> renderFittedScreenshot(const QByteArray &image, const Target &target,
                                                               Mode mode, double position, const QColor &background);

// The steps the fit sheet repeats on every redraw without decoding its source again.
[[nodiscard]] std::optional<QImage> decode(const QByteArray &image);
[[nodiscard]] ImageFacts facts(const QImage &decoded);
// The opaque canvas renderFittedScreenshot encodes; null when it cannot be made.
[[nodiscard]] QImage renderFitted(const QImage &decoded, const Target &target, Mode mode, double position,
                                  const QColor &background);
[[nodiscard]] std::optional<QByteArray> encodePng(const QImage &canvas);

} // namespace ScreenshotFit

template<>
[[nodiscard]] std::optional<ScreenshotFit::Mode> fromRaw<ScreenshotFit::Mode>(QStringView raw);
template<>
[[nodiscard]] const QList<ScreenshotFit::Mode> &allCases<ScreenshotFit::Mode>();
