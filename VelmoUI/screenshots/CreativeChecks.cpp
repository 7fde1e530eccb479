#include "screenshots/CreativeChecks.h"

#include "analytics/AnalyticsFormat.h"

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
    if (extension == QLatin1String("mov") || extension == QLatin1String("mp4") || extension == QLatin1String("m4v")) {
        const VideoFacts facts = VideoFacts::read(path);
        result.video = true;
        result.problems = CreativePlacements::videoProblems(placement, facts.width, facts.height, facts.seconds,
                                                            facts.framesPerSecond);
        result.label = info.fileName() + QStringLiteral(" · ") + sizeWords(facts.width, facts.height)
            + QStringLiteral(" · ") + AnalyticsFormat::printf("%.1f", facts.seconds) + QStringLiteral("s");
        return result;
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        result.problems = {QStringLiteral("Couldn't read that image.")};
        return result;
    }
    const bool isPNG = format == "png";
    if (!CreativePlacements::accepts(placement, image.width(), image.height(), isPNG))
        result.problems.append(sizeWords(image.width(), image.height()) + QStringLiteral("; ")
                               + CreativePlacements::title(placement).toLower() + QStringLiteral(" needs ")
                               + CreativePlacements::imageRequirement(placement) + QStringLiteral("."));
    if (image.hasAlphaChannel())
        result.problems.append(
            QStringLiteral("Has transparency; Apple doesn't accept an alpha channel here. Export without alpha."));
    result.label = info.fileName() + QStringLiteral(" · ") + sizeWords(image.width(), image.height());
    return result;
}

} // namespace CreativeChecks
