/*
 * Picks and shapes what a storefront column draws: the device, its screenshots, strip sizes, short
 * texts, baseline texts and the poster frame. The functions keep no state of their own, so a
 * result follows from the arguments and the records they point to. columnShots does the main work,
 * narrowing the project's screenshots by device, then locale, then one display type, then by what
 * the column stands for. DeviceFamilies::fromDisplayType ties screenshots and posters alike to a
 * device, so both follow the same mapping.
 */
#include "preview/StorefrontInputs.h"

#include "DisplayType.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ScreenshotRecord.h"
#include "screenshots/ScreenshotThumbnails.h"
#include "text/Text.h"

#include <QSet>

#include <algorithm>
#include <iterator>

namespace StorefrontInputs {

// A pick that is not in the list is passed over, not cleared, so it counts again if the device
// comes back and the caller still holds it. The empty list is answered with iPhone because first()
// needs an element.
DeviceFamily chosenDevice(const std::optional<DeviceFamily> &picked, const QList<DeviceFamily> &devices)
{
    if (picked && devices.contains(*picked))
        return *picked;
    return devices.isEmpty() ? DeviceFamily::iPhone : devices.first();
}

QString deviceName(DeviceFamily device)
{
    switch (device) {
    case DeviceFamily::iPhone: return QStringLiteral("iPhone");
    case DeviceFamily::iPad: return QStringLiteral("iPad");
    case DeviceFamily::mac: return QStringLiteral("Mac");
    case DeviceFamily::watch: return QStringLiteral("Apple Watch");
    case DeviceFamily::tv: return QStringLiteral("Apple TV");
    case DeviceFamily::vision: return QStringLiteral("Apple Vision Pro");
    }
    // Reached only by a value outside the enumerators. Without a default case, compiler warnings
    // can point out a device added later.
    return {};
}

bool stacksColumns(DeviceFamily device)
{
    return device == DeviceFamily::mac || device == DeviceFamily::tv || device == DeviceFamily::vision;
}

// Returns the project's own records, not copies, so the pointers are good only as long as those
// records are.
QList<ScreenshotRecord *> columnShots(ProjectRecord &project, const QString &locale, DeviceFamily device,
                                      bool proposed)
{
    QList<ScreenshotRecord *> ofDevice;
    for (ScreenshotRecord *shot : project.screenshots()) {
        if (DeviceFamilies::fromDisplayType(shot->displayType()) == device)
            ofDevice.append(shot);
    }
    const auto inLocale = [&ofDevice](const QString &code) {
        QList<ScreenshotRecord *> kept;
        std::copy_if(ofDevice.cbegin(), ofDevice.cend(), std::back_inserter(kept),
                     [&code](const ScreenshotRecord *shot) { return shot->localeCode() == code; });
        return kept;
    };
    QList<ScreenshotRecord *> shots = inLocale(locale);
    // The fallback looks at what the locale holds before the column's own filter. A locale whose
    // shots are all marked for removal therefore gives an empty proposed column, not the primary
    // locale's shots.
    if (shots.isEmpty())
        shots = inLocale(project.primaryLocale());
    QSet<QString> types;
    for (const ScreenshotRecord *shot : std::as_const(shots))
        types.insert(shot->displayType());
    // The display type is chosen before added and removed shots are told apart, so "now" and
    // "proposed" show the same type and can be compared.
    const QStringList sorted = ScreenshotThumbnails::sortedDisplayTypes(types);
    if (sorted.isEmpty())
        return {};
    QList<ScreenshotRecord *> column;
    for (ScreenshotRecord *shot : std::as_const(shots)) {
        // Proposed keeps shots added here and drops those marked for removal; now does the
        // reverse, so a shot marked for removal still shows there.
        if (shot->displayType() == sorted.first() && (proposed ? !shot->removeOnApply() : !shot->isLocalOnly()))
            column.append(shot);
    }
    if (proposed) {
        // Stable, so shots with equal order numbers keep the project's sequence and do not swap
        // between two draws.
        std::stable_sort(column.begin(), column.end(),
                         [](const ScreenshotRecord *a, const ScreenshotRecord *b) { return a->order() < b->order(); });
    } else {
        // A shot without an Apple position falls back to its local one. Local orders 0, 1, 2 with
        // Apple orders 2, none, 0 give the keys 2, 1, 0, so the column runs backwards.
        const auto key = [](const ScreenshotRecord *shot) { return shot->appleOrder().value_or(shot->order()); };
        std::stable_sort(column.begin(), column.end(),
                         [&key](const ScreenshotRecord *a, const ScreenshotRecord *b) { return key(a) < key(b); });
    }
    return column;
}

// Values are limit, box width, greatest height and spacing, in the order of Strip's fields. A full
// iPhone strip is at most 3 × 64 + 2 × 5 = 202 wide.
Strip strip(DeviceFamily device)
{
    switch (device) {
    case DeviceFamily::iPhone: return {3, 64, 128, 5};
    case DeviceFamily::iPad: return {3, 104, 140, 7};
    case DeviceFamily::mac: return {2, 150, 100, 6};
    case DeviceFamily::watch: return {1, 90, 108, 5};
    case DeviceFamily::tv: return {2, 170, 96, 8};
    case DeviceFamily::vision: return {2, 160, 90, 7};
    }
    return {};
}

double thumbnailRadius(const QString &displayType)
{
    const bool square = displayType.contains(QLatin1String("IPAD")) || displayType == QLatin1String("APP_DESKTOP")
        || displayType == QLatin1String("APP_APPLE_TV") || displayType == QLatin1String("APP_APPLE_VISION_PRO");
    return square ? 4.8 : 8.4;
}

QString searchTerm(const QString &keywords)
{
    // Empty pieces are skipped, so ",chess clock,go" gives "chess clock".
    for (const QString &piece : keywords.split(QLatin1Char(','))) {
        if (!piece.isEmpty())
            return Text::trimmedWhitespace(piece);
    }
    return QStringLiteral("search");
}

QString initial(const QString &name)
{
    if (name.isEmpty())
        return {};
    return Text::prefix(name, 1).toUpper();
}

QString caption(const ScreenshotRecord &shot)
{
    return DisplayType::title(shot.displayType()) + QStringLiteral(" · ") + QString::number(shot.width())
        + QStringLiteral("×") + QString::number(shot.height());
}

QHash<ListingFieldKey, QString> baselineValues(ProjectRecord *project, const QString &locale)
{
    QHash<ListingFieldKey, QString> values;
    const std::optional<ListingSnapshot> baseline = project ? baselineSnapshot(project) : std::nullopt;
    if (!baseline)
        return values;
    const auto texts = baseline->locales.constFind(locale);
    if (texts == baseline->locales.constEnd())
        return values;
    for (auto it = texts->constBegin(); it != texts->constEnd(); ++it) {
        // A snapshot key that names no known listing field converts to none and is skipped.
        if (const std::optional<ListingFieldKey> key = fromRaw<ListingFieldKey>(it.key()))
            values.insert(*key, it.value());
    }
    return values;
}

std::optional<Writer::PreviewPoster> posterFor(const QList<Writer::PreviewPoster> &posters, DeviceFamily device)
{
    for (const Writer::PreviewPoster &poster : posters) {
        // Preview types lack the prefix that display types carry: "IPHONE_67" has to become
        // "APP_IPHONE_67" before it can be mapped to a device.
        if (DeviceFamilies::fromDisplayType(QStringLiteral("APP_") + poster.previewType) == device)
            return poster;
    }
    return std::nullopt;
}

QString posterKey(const ProjectRecord &project, const QString &locale)
{
    const std::optional<QDateTime> imported = project.lastImportedAt();
    // A project never imported counts as 0, so its first import changes the key.
    const double seconds = imported ? double(imported->toMSecsSinceEpoch()) / 1000.0 : 0.0;
    // Seventeen digits keep the milliseconds. With the default six, two imports in the same hour
    // could both read "1.7e+09" and the key would not change.
    return project.id().toString(QUuid::WithoutBraces).toUpper() + u'|' + locale + u'|'
        + QString::number(seconds, 'g', 17);
}

} // namespace StorefrontInputs
