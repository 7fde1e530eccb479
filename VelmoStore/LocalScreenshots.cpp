#include "LocalScreenshots.h"

#include "AppPaths.h"
#include "ChangeRecord.h"
#include "Clock.h"
#include "DisplayType.h"
#include "ImageHeader.h"
#include "MediaVault.h"
#include "ModelContext.h"
#include "PaintableImage.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>

struct LocalScreenshots::Decoded {
    QString fileName;
    QByteArray bytes;
    qint64 width = 0;
    qint64 height = 0;
    bool hasAlpha = false;
    std::optional<QByteArray> thumbnail;
    // The sentence when the file is an image but cannot be taken.
    std::optional<QString> refusal;
};

struct LocalScreenshots::Placement {
    QString displayType;
    qint64 order = 0;
    std::optional<QString> error;
};

namespace {

const QString defaultDisplayType = QStringLiteral("APP_IPHONE_67");

QString chooseDisplayType(qint64 width, qint64 height, const std::optional<QString> &preferred)
{
    if (preferred && DisplayType::accepts(*preferred, width, height).value_or(false))
        return *preferred;
    // 3840 × 2160 fits two types; the map's key order makes "APP_APPLE_TV" the one.
    const QMap<QString, QList<QSize>> &sizes = DisplayType::sizes();
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
        if (DisplayType::accepts(it.key(), width, height).value_or(false))
            return it.key();
    }
    return preferred.value_or(defaultDisplayType);
}

bool inSet(const ScreenshotRecord *shot, const QString &localeCode, const QString &displayType)
{
    return shot->localeCode() == localeCode && shot->displayType() == displayType;
}

QString shotName(const ScreenshotRecord *shot)
{
    return shot->fileName().value_or(QStringLiteral("screenshot"));
}

} // namespace

namespace {

// The thumbnail of a picture read no larger than it: a JPEG at quality 0.75.
std::optional<QByteArray> jpegOf(QImage image)
{
    if (image.isNull())
        return std::nullopt;
    if (image.hasAlphaChannel()) {
        // JPEG has no alpha: flatten onto white rather than letting transparent pixels go black.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(75);
    if (!writer.write(image))
        return std::nullopt;
    return jpeg;
}

} // namespace

std::optional<QByteArray> jpegThumbnail(const QByteArray &imageBytes, int maxPixelSize)
{
    QBuffer buffer;
    buffer.setData(imageBytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return jpegOf(PaintableImage::read(reader, maxPixelSize));
}

std::optional<LocalScreenshots::Decoded> LocalScreenshots::decode(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    Decoded decoded;
    decoded.fileName = QFileInfo(file).fileName();
    decoded.bytes = in.readAll();
    QBuffer buffer(&decoded.bytes);
    buffer.open(QIODevice::ReadOnly);
    // The type comes from the bytes alone, never from the file name. The header's size and alpha
    // are the record's; the thumbnail is made here, so that a file is taken only when its pixels
    // read, within the limit every picture is held to.
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const PaintableImage::Read read = PaintableImage::readChecked(reader, thumbnailSize);
    if (!read.header.readable())
        return std::nullopt;
    decoded.width = read.header.size.width();
    decoded.height = read.header.size.height();
    switch (read.verdict) {
    case ImageHeader::Verdict::opens:
        break;
    case ImageHeader::Verdict::unreadable:
        return std::nullopt;
    case ImageHeader::Verdict::tooLarge:
        decoded.refusal = decoded.fileName + QStringLiteral(" is ") + tooLargeToOpen(read.header.size);
        return decoded;
    }
    // Only the pixels tell a palette's transparency; scaling keeps an alpha channel where there is one.
    decoded.hasAlpha = read.header.alpha.value_or(read.image.hasAlphaChannel());
    decoded.thumbnail = jpegOf(read.image);
    return decoded;
}

QList<LocalScreenshots::Placement> LocalScreenshots::place(const QList<Decoded> &files, ProjectRecord *project,
                                                           const QString &localeCode,
                                                           const std::optional<QString> &preferredDisplayType,
                                                           const std::optional<QString> &cleared)
{
    QHash<QString, qint64> nextOrder;
    const QList<ScreenshotRecord *> shots = project->screenshots();
    QList<Placement> placements;
    for (const Decoded &file : files) {
        Placement placement;
        placement.displayType = chooseDisplayType(file.width, file.height, preferredDisplayType);
        if (!nextOrder.contains(placement.displayType)) {
            qint64 next = 0;
            if (placement.displayType != cleared) {
                for (const ScreenshotRecord *shot : shots) {
                    if (inSet(shot, localeCode, placement.displayType) && !shot->removeOnApply())
                        next = std::max(next, shot->order() + 1);
                }
            }
            nextOrder.insert(placement.displayType, next);
        }
        placement.order = nextOrder.value(placement.displayType);
        if (placement.order >= maxPerSet)
            placement.error = DisplayType::title(placement.displayType)
                + QStringLiteral(" already has 10 screenshots, Apple's maximum.");
        else
            nextOrder.insert(placement.displayType, placement.order + 1);
        placements.append(placement);
    }
    return placements;
}

QList<LocalShotError> LocalScreenshots::addDecoded(const QList<std::optional<Decoded>> &decoded,
                                                   const QStringList &files, ProjectRecord *project,
                                                   const QString &localeCode,
                                                   const std::optional<QString> &preferredDisplayType,
                                                   const MediaVault &vault)
{
    QList<Decoded> readable;
    for (const std::optional<Decoded> &file : decoded) {
        if (file && !file->refusal)
            readable.append(*file);
    }
    const QList<Placement> placements = place(readable, project, localeCode, preferredDisplayType, std::nullopt);

    QList<LocalShotError> errors;
    qsizetype next = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!decoded.at(i)) {
            errors.append({QFileInfo(files.at(i)).fileName() + QStringLiteral(" isn't a PNG or JPEG image.")});
            continue;
        }
        if (decoded.at(i)->refusal) {
            errors.append({*decoded.at(i)->refusal});
            continue;
        }
        const Decoded &file = *decoded.at(i);
        const Placement &placement = placements.at(next++);
        if (placement.error) {
            errors.append({*placement.error});
            continue;
        }
        auto *record = new ScreenshotRecord(std::nullopt, localeCode, placement.displayType, placement.order,
                                            file.width, file.height, file.fileName, std::nullopt);
        record->setHasAlpha(file.hasAlpha);
        const QString name = uuidText(record->id());
        const Expected<MediaVault::Stored, VaultError> original = vault.store(file.bytes, project->id(), name);
        if (!original) {
            // A record without its image would show as a blank and upload nothing.
            errors.append({file.fileName + QStringLiteral(" couldn't be saved: ") + original.error().message()});
            delete record;
            continue;
        }
        record->setOriginalPath(original->path);
        record->setSha256(original->sha256);
        if (file.thumbnail) {
            if (const auto stored = vault.store(*file.thumbnail, project->id(), name + QStringLiteral("-thumb")))
                record->setThumbnailPath(stored->path);
        }
        project->appendScreenshot(record);
    }
    m_store.save();
    return errors;
}

QList<LocalShotError> LocalScreenshots::add(const QStringList &files, ProjectRecord *project,
                                            const QString &localeCode,
                                            const std::optional<QString> &preferredDisplayType,
                                            const MediaVault &vault)
{
    QList<std::optional<Decoded>> decoded;
    for (const QString &file : files)
        decoded.append(decode(file));
    return addDecoded(decoded, files, project, localeCode, preferredDisplayType, vault);
}

QList<LocalShotError> LocalScreenshots::replace(const QStringList &files, ProjectRecord *project,
                                                const QString &localeCode, const QString &displayType,
                                                const MediaVault &vault)
{
    QList<std::optional<Decoded>> decoded;
    QList<Decoded> readable;
    for (const QString &file : files) {
        decoded.append(decode(file));
        if (decoded.last() && !decoded.last()->refusal)
            readable.append(*decoded.last());
    }
    // Emptying the set only pays when something takes its place.
    const QList<Placement> placements = place(readable, project, localeCode, displayType, displayType);
    const bool anyPlaced =
        std::any_of(placements.cbegin(), placements.cend(), [](const Placement &p) { return !p.error; });
    if (!anyPlaced)
        return addDecoded(decoded, files, project, localeCode, displayType, vault);

    for (ScreenshotRecord *shot : project->screenshots()) {
        if (!inSet(shot, localeCode, displayType))
            continue;
        if (shot->isLocalOnly()) {
            m_store.context()->deleteRecord(shot);
            continue;
        }
        setRemoveOnApply(shot, true, project);
        shot->setOrder(shot->appleOrder() ? *shot->appleOrder() + 100 : shot->order() + 100);
    }
    m_store.save();
    return addDecoded(decoded, files, project, localeCode, displayType, vault);
}

void LocalScreenshots::setRemoveOnApply(ScreenshotRecord *screenshot, bool remove, ProjectRecord *project)
{
    if (screenshot->isLocalOnly() || screenshot->removeOnApply() == remove)
        return;
    screenshot->setRemoveOnApply(remove);
    const QDateTime now = m_store.clock().now();
    if (remove)
        project->appendChange(new ChangeRecord(screenshot->localeCode(), QStringLiteral("screenshots"),
                                               shotName(screenshot), QString(), QStringLiteral("user"),
                                               QStringLiteral("Marked for removal from App Store Connect"), now));
    else
        project->appendChange(new ChangeRecord(screenshot->localeCode(), QStringLiteral("screenshots"), QString(),
                                               shotName(screenshot), QStringLiteral("user"),
                                               QStringLiteral("Kept in App Store Connect"), now));
    m_store.save();
}

void LocalScreenshots::reorder(ScreenshotRecord *screenshot, int offset, ProjectRecord *project)
{
    QList<ScreenshotRecord *> set;
    for (ScreenshotRecord *shot : project->screenshots()) {
        if (inSet(shot, screenshot->localeCode(), screenshot->displayType()))
            set.append(shot);
    }
    std::stable_sort(set.begin(), set.end(),
                     [](const ScreenshotRecord *a, const ScreenshotRecord *b) { return a->order() < b->order(); });
    const auto it = std::find_if(set.cbegin(), set.cend(),
                                 [screenshot](const ScreenshotRecord *s) { return s->id() == screenshot->id(); });
    if (it == set.cend())
        return;
    const qsizetype j = (it - set.cbegin()) + offset;
    if (j < 0 || j >= set.size())
        return;
    ScreenshotRecord *other = set.at(j);
    const qint64 order = screenshot->order();
    screenshot->setOrder(other->order());
    other->setOrder(order);
    m_store.save();
}
