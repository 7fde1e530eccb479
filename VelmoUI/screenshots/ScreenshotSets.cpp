/*
 * Works out what the screenshots screen shows and how clicks change its selection, from lists of
 * ScreenshotRecord pointers that it neither owns nor modifies. The usual path is displayTypes for
 * a locale's sets, currentType to settle on one, then set for its ordered screenshots. Indexes
 * given to tap refer to that ordered list, so both must come from the same state. The
 * removeOnApply mark runs through most rules: a marked screenshot stays in its set but can't be
 * picked. The caller's Selection is the one thing changed here.
 */
#include "screenshots/ScreenshotSets.h"

#include "screenshots/ScreenshotThumbnails.h"

#include "DisplayType.h"
#include "ScreenshotRecord.h"
#include "text/Phrase.h"

#include <algorithm>

namespace ScreenshotSets {

QString requiredDisplayType(DeviceFamily family)
{
    switch (family) {
    case DeviceFamily::iPhone:
        return QStringLiteral("APP_IPHONE_67");
    case DeviceFamily::iPad:
        return QStringLiteral("APP_IPAD_PRO_3GEN_129");
    case DeviceFamily::mac:
        return QStringLiteral("APP_DESKTOP");
    case DeviceFamily::watch:
        return QStringLiteral("APP_WATCH_ULTRA");
    case DeviceFamily::tv:
        return QStringLiteral("APP_APPLE_TV");
    case DeviceFamily::vision:
        return QStringLiteral("APP_APPLE_VISION_PRO");
    }
    // The switch has no default, so a compiler can warn when a family is added without a case;
    // this line answers a value outside the enumerators.
    return QStringLiteral("APP_IPHONE_67");
}

QStringList displayTypes(const QList<ScreenshotRecord *> &localeShots, const QList<DeviceFamily> &families)
{
    QSet<QString> types;
    for (const ScreenshotRecord *shot : localeShots)
        types.insert(shot->displayType());
    // Required types go in even without screenshots, so an iPhone project with none still shows
    // APP_IPHONE_67. The set absorbs a type that is already there.
    for (DeviceFamily family : families)
        types.insert(requiredDisplayType(family));
    return ScreenshotThumbnails::sortedDisplayTypes(types);
}

std::optional<QString> currentType(const QStringList &types, const std::optional<QString> &picked,
                                   const QList<ScreenshotRecord *> &localeShots)
{
    if (picked && types.contains(*picked))
        return picked;
    // Marked screenshots don't count here. If everything in APP_IPHONE_67 is marked and
    // APP_IPHONE_65 has one unmarked, the second is chosen although the first sorts earlier.
    for (const QString &type : types) {
        const bool live = std::any_of(localeShots.cbegin(), localeShots.cend(), [&](const ScreenshotRecord *shot) {
            return shot->displayType() == type && !shot->removeOnApply();
        });
        if (live)
            return type;
    }
    if (types.isEmpty())
        return std::nullopt;
    return types.first();
}

QList<ScreenshotRecord *> set(const QList<ScreenshotRecord *> &localeShots, const QString &type)
{
    QList<ScreenshotRecord *> shots;
    for (ScreenshotRecord *shot : localeShots) {
        if (shot->displayType() == type)
            shots.append(shot);
    }
    // Sorts the new list of pointers; the caller's list keeps its order.
    std::stable_sort(shots.begin(), shots.end(),
                     [](const ScreenshotRecord *a, const ScreenshotRecord *b) { return a->order() < b->order(); });
    return shots;
}

std::optional<QString> acceptedSizes(const std::optional<QString> &type)
{
    if (!type)
        return std::nullopt;
    const auto sizes = DisplayType::sizes().constFind(*type);
    if (sizes == DisplayType::sizes().constEnd())
        return std::nullopt;
    QStringList texts;
    for (const QSize &size : *sizes)
        texts.append(QString::number(size.width()) + QChar(0x00D7) + QString::number(size.height()));
    return texts.join(QStringLiteral(" or "));
}

void tap(Selection &selection, const QList<ScreenshotRecord *> &shots, int index, bool command, bool shift, bool locked)
{
    // An index outside the list changes nothing, the selection mode included.
    if (index < 0 || index >= shots.size())
        return;
    const ScreenshotRecord *shot = shots.at(index);
    // A plain click leaves the anchor alone, so a later shift-click extends from the last pick,
    // not from the screenshot shown. A locked project takes this way even with modifiers, so
    // nothing can be picked there.
    if ((!command && !shift && !selection.selecting) || locked) {
        selection.selected = shot->id();
        return;
    }
    selection.selecting = true;
    // The anchor is a position, not an id, and the list may have shrunk since it was set. One past
    // the end is ignored and the click toggles a single tile instead.
    if (shift && selection.anchor && *selection.anchor < shots.size()) {
        // The click may lie on either side of the anchor: anchor 4 and a click at 1 pick 1 to 4. A
        // range only adds, so tiles already picked stay picked.
        const int from = std::min(*selection.anchor, index);
        const int to = std::max(*selection.anchor, index);
        for (int i = from; i <= to; ++i) {
            if (!shots.at(i)->removeOnApply())
                selection.picked.insert(shots.at(i)->id());
        }
    } else if (!shot->removeOnApply()) {
        // QSet::remove reports whether the id was there, which makes this a toggle: a picked tile
        // is dropped, another is added.
        if (!selection.picked.remove(shot->id()))
            selection.picked.insert(shot->id());
    }
    // Moves after a range as well: a shift-click at 4 and then one at 6 make the second range 4 to
    // 6. A marked tile becomes the anchor too, though it isn't picked.
    selection.anchor = index;
}

void keepPicks(Selection &selection, const QList<ScreenshotRecord *> &shots)
{
    QSet<QUuid> ids;
    for (const ScreenshotRecord *shot : shots)
        ids.insert(shot->id());
    // Matching by id lets picks survive reordering. The shown screenshot and the anchor are left
    // as they were.
    selection.picked.intersect(ids);
    if (shots.isEmpty())
        selection.selecting = false;
}

QList<ScreenshotRecord *> removable(const QList<ScreenshotRecord *> &shots)
{
    QList<ScreenshotRecord *> kept;
    for (ScreenshotRecord *shot : shots) {
        if (!shot->removeOnApply())
            kept.append(shot);
    }
    return kept;
}

QString shotName(const ScreenshotRecord &shot, int index)
{
    if (shot.fileName() && !shot.fileName()->isEmpty())
        return *shot.fileName();
    // A missing and an empty file name are treated alike; the index counts from 0, so the first
    // one reads "Screenshot 1".
    return QStringLiteral("Screenshot ") + QString::number(index + 1);
}

Question removalQuestion(const QList<ScreenshotRecord *> &shots, const std::optional<QString> &name)
{
    const qsizetype count = shots.size();
    const qsizetype local = std::count_if(shots.cbegin(), shots.cend(),
                                          [](const ScreenshotRecord *shot) { return shot->isLocalOnly(); });
    // Each screenshot falls in exactly one group. Of three with one local, the message says 1 is
    // deleted now and 2 are marked; an empty group adds no sentence.
    const qsizetype remote = count - local;
    Question question;
    question.title = QStringLiteral("Remove ") + Phrase::counted(count, u"screenshot") + QStringLiteral("?");
    if (name)
        question.title = QStringLiteral("Remove \u201C") + *name + QStringLiteral("\u201D?");
    QStringList sentences;
    if (local >= 1)
        sentences.append(QString::number(local) + QStringLiteral(" added on this computer ")
                         + (local == 1 ? QStringLiteral("is") : QStringLiteral("are")) + QStringLiteral(" deleted now."));
    if (remote >= 1)
        sentences.append(QString::number(remote) + QStringLiteral(" already in App Store Connect ")
                         + (remote == 1 ? QStringLiteral("is") : QStringLiteral("are"))
                         + QStringLiteral(" marked \"Removed on apply\" and only deleted there when you confirm in "
                                          "Preview & apply. You can keep ")
                         + (remote == 1 ? QStringLiteral("it") : QStringLiteral("them")) + QStringLiteral(" until then."));
    question.message = sentences.join(QLatin1Char(' '));
    return question;
}

QList<Check> checks(const ScreenshotRecord &shot, int index, int count)
{
    const std::optional<bool> accepted = DisplayType::accepts(shot.displayType(), shot.width(), shot.height());
    QString size = QString::number(shot.width()) + QChar(0x00D7) + QString::number(shot.height());
    // Comparing the optional with false matches only a definite refusal. An empty answer, for a
    // type without sizes, counts as passed here and below.
    if (accepted == false)
        size += QStringLiteral(" · not ") + Phrase::withArticle(DisplayType::title(shot.displayType()) + QStringLiteral(" size"));
    const QString number = QStringLiteral("#") + QString::number(index + 1);
    QString source = QStringLiteral("App Store Connect");
    if (shot.isLocalOnly())
        source = QStringLiteral("Added on this computer · uploads with Preview & apply");
    else if (shot.removeOnApply())
        source = QStringLiteral("App Store Connect · removed when you apply");
    // Position informs and can't fail: index 2 reads "#3 · visible in search results", index 3 of
    // 5 reads "#4 of 5".
    return {
        {.title = QStringLiteral("Size"), .passed = accepted != false, .detail = size},
        {.title = QStringLiteral("Transparency"),
         .passed = !shot.hasAlpha(),
         .detail = shot.hasAlpha() ? QStringLiteral("has an alpha channel · flatten it") : QStringLiteral("none")},
        {.title = QStringLiteral("Position"),
         .passed = true,
         .detail = index < 3 ? number + QStringLiteral(" · visible in search results")
                             : number + QStringLiteral(" of ") + QString::number(count)},
        {.title = QStringLiteral("Source"), .passed = !shot.removeOnApply(), .detail = source},
    };
}

bool isValid(const ScreenshotRecord &shot)
{
    // Uses the same size and alpha conditions as the first two entries of checks, so the two must
    // change together. A removal mark doesn't matter here.
    return DisplayType::accepts(shot.displayType(), shot.width(), shot.height()) != false && !shot.hasAlpha();
}

bool hasSquareCorners(const QString &displayType)
{
    // The iPad test is a substring match and so covers every iPad size, while the others must
    // match in full. Phones and watches give false.
    return displayType.contains(QLatin1String("IPAD")) || displayType == QLatin1String("APP_DESKTOP")
        || displayType == QLatin1String("APP_APPLE_TV") || displayType == QLatin1String("APP_APPLE_VISION_PRO");
}

} // namespace ScreenshotSets
