#include "components/ScreenshotFit.h"

#include "DisplayType.h"
#include "PaintableImage.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ScreenshotFit {

namespace {

QList<QString> displayTypesFor(const QString &platform)
{
    if (platform == QLatin1String("macOS"))
        return {QStringLiteral("APP_DESKTOP")};
    if (platform == QLatin1String("tvOS"))
        return {QStringLiteral("APP_APPLE_TV")};
    if (platform == QLatin1String("visionOS"))
        return {QStringLiteral("APP_APPLE_VISION_PRO")};
    return {QStringLiteral("APP_IPHONE_67"), QStringLiteral("APP_IPHONE_65"), QStringLiteral("APP_IPHONE_61"),
            QStringLiteral("APP_IPAD_PRO_3GEN_129"), QStringLiteral("APP_IPAD_PRO_3GEN_11")};
}

// The platforms with a short list of their own quote their own sizes; the iOS default quotes the
// iPhone and iPad sizes people know best.
bool quotesOwnSizes(const QString &platform)
{
    return platform == QLatin1String("macOS") || platform == QLatin1String("tvOS")
        || platform == QLatin1String("visionOS");
}

} // namespace

QString Target::id() const
{
    return type + u'-' + QString::number(width) + u'x' + QString::number(height);
}

QString Target::label() const
{
    return DisplayType::title(type) + QStringLiteral(" \u00B7 ") + QString::number(width) + QStringLiteral(" \u00D7 ")
        + QString::number(height);
}

QList<Target> fitTargets(const QString &platform)
{
    QList<Target> targets;
    const auto &table = DisplayType::sizes();
    for (const QString &type : displayTypesFor(platform)) {
        for (const QSize &size : table.value(type))
            targets.append({.type = type, .width = size.width(), .height = size.height()});
    }
    return targets;
}

QString fitTargetExamples(const QString &platform)
{
    const bool own = quotesOwnSizes(platform);
    const qsizetype limit = own ? 2 : 3;
    QStringList entries;
    for (const Target &target : fitTargets(platform)) {
        if (entries.size() == limit)
            break;
        if (!own && target.width != 1290 && target.width != 1242 && target.width != 2048)
            continue;
        entries.append(QString::number(target.width) + QStringLiteral(" \u00D7 ") + QString::number(target.height)
                       + QStringLiteral(" (") + DisplayType::title(target.type) + u')');
    }
    return entries.join(QStringLiteral(", "));
}

std::optional<QImage> decode(const QByteArray &image)
{
    QBuffer buffer;
    buffer.setData(image);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    // Pixel dimensions as stored: an orientation tag does not turn the picture.
    reader.setAutoTransform(false);
    QImage decoded = PaintableImage::of(reader.read());
    if (decoded.isNull())
        return std::nullopt;
    return decoded;
}

ImageFacts facts(const QImage &decoded)
{
    // A PNG with an alpha channel decodes to a format with alpha even when every pixel is opaque.
    return {.width = decoded.width(), .height = decoded.height(), .hasAlpha = decoded.hasAlphaChannel()};
}

std::optional<Target> exactScreenshotTarget(const QByteArray &image, const QString &platform)
{
    const std::optional<QImage> decoded = decode(image);
    if (!decoded)
        return std::nullopt;
    const ImageFacts found = facts(*decoded);
    if (found.hasAlpha)
        return std::nullopt;
    for (const Target &target : fitTargets(platform)) {
        if (target.width == found.width && target.height == found.height)
            return target;
    }
    return std::nullopt;
}

std::optional<Target> closestFitTarget(const QByteArray &image, const QString &platform)
{
    const QList<Target> targets = fitTargets(platform);
    if (targets.isEmpty())
        return std::nullopt;
    const std::optional<QImage> decoded = decode(image);
    if (!decoded || decoded->width() <= 0 || decoded->height() <= 0)
        return targets.first();
    // An image already at one of the sizes keeps it, also where several sizes share its shape
    // (the four Mac sizes): only its alpha channel kept it from being exact.
    for (const Target &target : targets) {
        if (target.width == decoded->width() && target.height == decoded->height())
            return target;
    }
    const double ratio = double(decoded->width()) / double(decoded->height());
    std::optional<Target> kept;
    double keptDistance = 0;
    for (const Target &target : targets) {
        const double distance = std::abs(double(target.width) / double(target.height) - ratio);
        // Strictly smaller only: the earliest of equally close targets stays.
        if (!kept || distance < keptDistance) {
            kept = target;
            keptDistance = distance;
        }
    }
    return kept;
}

QImage renderFitted(const QImage &decoded, const Target &target, Mode mode, double position,
                    const QColor &background)
{
    if (decoded.isNull() || target.width <= 0 || target.height <= 0 || target.width > 32767
        || target.height > 32767)
        return {};
    const int tw = int(target.width);
    const int th = int(target.height);
    QImage canvas(tw, th, QImage::Format_RGB32);
    if (canvas.isNull())
        return {};
    canvas.setColorSpace(QColorSpace::SRgb);

    QColor fill = background.isValid() ? background.toRgb() : QColor(Qt::white);
    // The canvas has no alpha: the colour is painted as it stands, never blended with black.
    fill.setAlpha(255);
    canvas.fill(fill);

    // Pixels in another colour space are brought into sRGB before they are drawn.
    QImage source = decoded;
    if (source.colorSpace().isValid() && source.colorSpace() != QColorSpace(QColorSpace::SRgb)) {
        source = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        source.convertToColorSpace(QColorSpace::SRgb);
    }

    const double iw = source.width();
    const double ih = source.height();
    const double sx = tw / iw;
    const double sy = th / ih;
    const double scale = mode == Mode::fill ? std::max(sx, sy) : std::min(sx, sy);
    const double dw = iw * scale;
    const double dh = ih * scale;
    const double p = std::clamp(std::isnan(position) ? 0.0 : position, 0.0, 1.0);
    const double x = dw > tw ? -(dw - tw) * p : (tw - dw) / 2;
    const double y = dh > th ? -(dh - th) * p : (th - dh) / 2;

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(QRectF(x, y, dw, dh), source);
    painter.end();
    return canvas;
}

std::optional<QByteArray> encodePng(const QImage &canvas)
{
    if (canvas.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !canvas.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

std::optional<QByteArray> renderFittedScreenshot(const QByteArray &image, const Target &target, Mode mode,
                                                 double position, const QColor &background)
{
    const std::optional<QImage> decoded = decode(image);
    if (!decoded)
        return std::nullopt;
    return encodePng(renderFitted(*decoded, target, mode, position, background));
}

QString rawValue(Mode mode)
{
    switch (mode) {
    case Mode::fill:
        return QStringLiteral("Crop to fill");
    case Mode::fit:
        return QStringLiteral("Fit inside");
    }
    return {};
}

} // namespace ScreenshotFit

template<>
const QList<ScreenshotFit::Mode> &allCases<ScreenshotFit::Mode>()
{
    static const QList<ScreenshotFit::Mode> cases{ScreenshotFit::Mode::fill, ScreenshotFit::Mode::fit};
    return cases;
}

template<>
std::optional<ScreenshotFit::Mode> fromRaw<ScreenshotFit::Mode>(QStringView raw)
{
    return caseWithRawValue<ScreenshotFit::Mode>(raw);
}
