/*
 * Holds the limits for app preview videos and turns a video's measured facts into problem
 * sentences, a summary line and a media type. The size table is the shared source: the size check,
 * the size wording and the hint all read it, so they agree. Its keys carry no "APP_" prefix, so a
 * screenshot display type has to pass through previewType before it is looked up.
 */
#include "screenshots/PreviewChecks.h"

#include "analytics/AnalyticsFormat.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace PreviewChecks {

namespace {

QString sizeWords(const QSize &size)
{
    return QString::number(size.width()) + QChar(0x00D7) + QString::number(size.height());
}

} // namespace

QString previewType(const QString &displayType)
{
    // Removes from a copy, since QString::remove edits in place; "APP_APPLE_TV" becomes
    // "APPLE_TV".
    return QString(displayType).remove(QStringLiteral("APP_"));
}

std::optional<QList<QSize>> sizes(const QString &previewType)
{
    static const QHash<QString, QList<QSize>> table = {
        {QStringLiteral("IPHONE_67"), {{886, 1920}}},
        {QStringLiteral("IPHONE_65"), {{886, 1920}}},
        {QStringLiteral("IPHONE_61"), {{886, 1920}}},
        {QStringLiteral("IPHONE_55"), {{1080, 1920}}},
        {QStringLiteral("IPAD_PRO_3GEN_129"), {{1200, 1600}, {900, 1200}}},
        {QStringLiteral("IPAD_PRO_3GEN_11"), {{1200, 1600}, {900, 1200}}},
        {QStringLiteral("DESKTOP"), {{1920, 1080}}},
        {QStringLiteral("APPLE_TV"), {{1920, 1080}}},
        {QStringLiteral("APPLE_VISION_PRO"), {{3840, 2160}}},
    };
    const auto found = table.constFind(previewType);
    // No entry means no known rule, which callers must tell apart from a size that doesn't fit:
    // "WATCH_ULTRA" ends here.
    if (found == table.constEnd())
        return std::nullopt;
    return *found;
}

QString sizeText(const QString &previewType)
{
    const std::optional<QList<QSize>> accepted = sizes(previewType);
    if (!accepted)
        return QStringLiteral("the device's preview size");
    QStringList words;
    for (const QSize &size : *accepted)
        words.append(sizeWords(size));
    return words.join(QStringLiteral(" or "));
}

QString hint(const QString &previewType)
{
    // Only the sizes follow the table. Count, length and frame rate are written out, so a change
    // to the limits in problems must be repeated in this text.
    return QStringLiteral("Up to 3 videos, 15–30 seconds, ") + sizeText(previewType)
        + QStringLiteral(" (portrait or landscape), up to 30 fps, .mov or .mp4. The first one autoplays in search "
                         "results.");
}

QStringList problems(const VideoFacts &facts, qint64 fileBytes, qsizetype existing, const QString &previewType)
{
    QStringList found;
    // Both ends are allowed: exactly 15 or exactly 30 seconds passes.
    if (facts.seconds < 15 || facts.seconds > 30)
        found.append(AnalyticsFormat::printf("%.1f", facts.seconds) + QStringLiteral(" seconds; previews must be 15–30 seconds."));
    // A type without a size rule skips just this check; the others still apply.
    if (const std::optional<QList<QSize>> accepted = sizes(previewType)) {
        const bool fits = std::any_of(accepted->cbegin(), accepted->cend(), [&](const QSize &size) {
            // The match is exact but may be turned: for IPHONE_67 both 886×1920 and 1920×886 fit,
            // 888×1920 doesn't.
            return QSize(facts.width, facts.height) == size || QSize(facts.height, facts.width) == size;
        });
        if (!fits)
            found.append(sizeWords({facts.width, facts.height}) + QStringLiteral("; this set needs ")
                         + sizeText(previewType) + QStringLiteral("."));
    }
    // The half frame of slack lets slightly uneven rates through, and it keeps the message
    // sensible: 30.6 is refused and shown as 31, never as 30.
    if (facts.framesPerSecond > 30.5)
        found.append(AnalyticsFormat::printf("%.0f", facts.framesPerSecond) + QStringLiteral(" fps; the maximum is 30."));
    if (fileBytes > maxFileBytes)
        found.append(QStringLiteral("Larger than 500 MB."));
    // The count excludes the new video: with 2 in the set it may still become the third.
    if (existing >= maxPerSet)
        found.append(QStringLiteral("This set already has 3 previews, Apple's maximum."));
    return found;
}

QString summary(const QString &fileName, const VideoFacts &facts)
{
    return fileName + QStringLiteral(" · ") + sizeWords({facts.width, facts.height}) + QStringLiteral(" · ")
        + AnalyticsFormat::printf("%.1fs", facts.seconds);
}

QString mediaType(const QString &fileName)
{
    return QFileInfo(fileName).suffix().toLower() == QLatin1String("mov") ? QStringLiteral("video/quicktime")
                                                                         : QStringLiteral("video/mp4");
}

} // namespace PreviewChecks
