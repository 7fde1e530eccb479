/*
 * Checks one picked file against a creative placement and returns the faults as sentences together
 * with a one-line label. The file name's suffix picks the branch: movie suffixes go through
 * VideoFacts, everything else is read as a picture by its content. A picture that can't be opened
 * ends the check with a single problem and an empty label. Otherwise the faults are collected, and
 * the label is filled in whether or not there are any.
 */
#include "screenshots/CreativeChecks.h"

#include "analytics/AnalyticsFormat.h"

#include "ImageHeader.h"
#include "PaintableImage.h"
#include "VideoFacts.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace CreativeChecks {

namespace {

QString sizeWords(int width, int height)
{
    return QString::number(width) + QChar(0x00D7) + QString::number(height);
}

} // namespace

Result inspect(const QString &path, CreativePlacement placement)
{
    const QFileInfo info(path);
    const QString extension = info.suffix().toLower();
    Result result;
    // The suffix was lowered above, so "Clip.MOV" is measured as a video too.
    if (extension == QLatin1String("mov") || extension == QLatin1String("mp4") || extension == QLatin1String("m4v")) {
        const VideoFacts facts = VideoFacts::read(path);
        result.video = true;
        result.problems = CreativePlacements::videoProblems(placement, facts.width, facts.height, facts.seconds,
                                                            facts.framesPerSecond);
        result.label = info.fileName() + QStringLiteral(" · ") + sizeWords(facts.width, facts.height)
            + QStringLiteral(" · ") + AnalyticsFormat::printf("%.1f", facts.seconds) + QStringLiteral("s");
        return result;
    }
    // Size, type and alpha come from the header, and a palette's alpha from its pixels. A picture
    // is taken by the rule every path follows: its pixels read within the allocation limit.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const PaintableImage::Read read = PaintableImage::readChecked(reader, 64);
    const ImageHeader &header = read.header;
    // Only a picture that opens gets past this switch, so the size, format and alpha used below
    // belong to one whose pixels were read.
    switch (read.verdict) {
    case ImageHeader::Verdict::opens:
        break;
    case ImageHeader::Verdict::unreadable:
        result.problems = {QStringLiteral("Couldn't read that image.")};
        return result;
    case ImageHeader::Verdict::tooLarge:
        result.problems = {QStringLiteral("That image is ") + tooLargeToOpen(header.size)};
        return result;
    }
    // Scaling keeps an alpha channel where the picture has one.
    const bool alpha = header.alpha.value_or(read.image.hasAlphaChannel());
    const int width = header.size.width();
    const int height = header.size.height();
    const bool isPNG = header.format == "png";
    // Size and alpha are judged independently: a picture with both faults gets both sentences, so
    // the user can correct them in one export.
    if (!CreativePlacements::accepts(placement, width, height, isPNG))
        result.problems.append(sizeWords(width, height) + QStringLiteral("; ") + CreativePlacements::title(placement).toLower()
                               + QStringLiteral(" needs ") + CreativePlacements::imageRequirement(placement)
                               + QStringLiteral("."));
    if (alpha)
        result.problems.append(
            QStringLiteral("Has transparency; Apple doesn't accept an alpha channel here. Export without alpha."));
    result.label = info.fileName() + QStringLiteral(" · ") + sizeWords(width, height);
    return result;
}

} // namespace CreativeChecks
