// The list of changes waiting for App Store Connect, computed against the baseline snapshot.

#include "PendingChangeList.h"

#include "DisplayType.h"
#include "ListingHistory.h"
#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "SnapshotRecord.h"
#include "StagedWrite.h"
#include "VersionLocks.h"
#include "json/StoredJSON.h"
#include "listing/FieldCatalog.h"
#include "text/Text.h"

#include <algorithm>

namespace {

const QString noValue = QStringLiteral("—");

QString fileNameOrDefault(const ScreenshotRecord *shot)
{
    return shot->fileName().value_or(QStringLiteral("screenshot"));
}

bool setOrderLess(const ScreenshotRecord *a, const ScreenshotRecord *b)
{
    if (a->localeCode() != b->localeCode())
        return a->localeCode() < b->localeCode();
    if (a->displayType() != b->displayType())
        return a->displayType() < b->displayType();
    return a->order() < b->order();
}

QString orderList(QList<ScreenshotRecord *> members, bool byAppleOrder)
{
    std::stable_sort(members.begin(), members.end(), [byAppleOrder](const ScreenshotRecord *a, const ScreenshotRecord *b) {
        return byAppleOrder ? a->appleOrder().value_or(0) < b->appleOrder().value_or(0) : a->order() < b->order();
    });
    QStringList numbers;
    for (const ScreenshotRecord *member : members)
        numbers.append(QString::number(member->appleOrder().value_or(0) + 1));
    return numbers.join(QLatin1Char(','));
}

} // namespace

std::optional<ListingSnapshot> baselineSnapshot(ProjectRecord *project)
{
    const SnapshotRecord *pick = nullptr;
    for (const SnapshotRecord *snapshot : project->snapshots()) {
        if (snapshot->kind() != QLatin1String("baseline") && snapshot->kind() != QLatin1String("applied"))
            continue;
        if (!pick || snapshot->date() > pick->date())
            pick = snapshot;
    }
    if (!pick)
        return std::nullopt;
    return listing(pick);
}

bool needsMissingLocalization(const PendingChange::Kind &kind, const LocaleRecord &locale, const ProjectRecord &project)
{
    const bool lacksVersion = !locale.versionLocalizationID() && project.ascVersionID();
    const bool lacksInfo = !locale.infoLocalizationID() && project.ascAppInfoID();
    switch (kind.kindCase()) {
    case PendingChange::Kind::Case::field:
        switch (FieldCatalog::spec(kind.fieldKey()).resource) {
        case FieldResource::versionLocalization: return lacksVersion;
        case FieldResource::appInfoLocalization: return lacksInfo;
        default: return false;
        }
    case PendingChange::Kind::Case::uploadScreenshot: return lacksVersion;
    default: return false;
    }
}

QList<PendingChange> pendingChanges(ProjectRecord *project)
{
    QList<PendingChange> out;
    if (!project->ascAppID())
        return out;
    const std::optional<ListingSnapshot> baseline = baselineSnapshot(project);
    if (!baseline)
        return out;

    const VersionLocks::Facts facts = VersionLocks::facts(*project);
    const std::optional<QString> versionLock = VersionLocks::versionLockReason(facts);
    const std::optional<QString> appInfoLock = VersionLocks::appInfoLockReason(facts);

    const QList<ScreenshotRecord *> screenshots = project->screenshots();
    QList<ScreenshotRecord *> uploads;
    QList<ScreenshotRecord *> deletions;
    QList<QString> setOrder;
    QHash<QString, QList<ScreenshotRecord *>> sets;
    for (ScreenshotRecord *shot : screenshots) {
        if (!shot->ascID()) {
            uploads.append(shot);
        } else if (shot->removeOnApply()) {
            deletions.append(shot);
        } else if (const auto setID = shot->setID()) {
            if (!sets.contains(*setID))
                setOrder.append(*setID);
            sets[*setID].append(shot);
        }
    }
    std::stable_sort(uploads.begin(), uploads.end(), setOrderLess);
    std::stable_sort(deletions.begin(), deletions.end(), setOrderLess);

    QList<LocaleRecord *> locales = project->locales();
    std::stable_sort(locales.begin(), locales.end(),
                     [](const LocaleRecord *a, const LocaleRecord *b) { return a->code() < b->code(); });
    for (const LocaleRecord *locale : locales) {
        const QString code = locale->code();
        const auto baseTexts = baseline->locales.constFind(code);
        const bool inBaseline = baseTexts != baseline->locales.constEnd();
        QList<PendingChange> fields;
        const QMap<QString, QString> values = locale->values();
        for (const FieldSpec &spec : FieldCatalog::all()) {
            if (!spec.isLocalized())
                continue;
            const QString raw = rawValue(spec.key);
            const QString current = values.value(raw);
            const QString before = inBaseline ? baseTexts->value(raw) : QString();
            if (Text::equal(current, before))
                continue;
            std::optional<QString> lock;
            QString destination;
            if (spec.resource == FieldResource::versionLocalization) {
                if (spec.key != ListingFieldKey::promotionalText)
                    lock = versionLock;
                destination = QStringLiteral("appStoreVersionLocalizations/")
                    + locale->versionLocalizationID().value_or(QStringLiteral("new"));
            } else {
                lock = appInfoLock;
                destination = QStringLiteral("appInfoLocalizations/")
                    + locale->infoLocalizationID().value_or(QStringLiteral("new"));
            }
            fields.append(PendingChange{code + QLatin1Char('/') + raw, PendingChange::Kind::field(spec.key), code,
                                        spec.label, before, current, lock, destination});
        }

        // A locale App Store Connect has never held is added for its own sake. One it holds on one
        // side only is left as it is, unless a waiting change needs the side it lacks.
        const bool neverSent = !inBaseline || (!locale->versionLocalizationID() && !locale->infoLocalizationID());
        const auto needs = [locale, project](const PendingChange::Kind &kind) {
            return needsMissingLocalization(kind, *locale, *project);
        };
        const bool needed = neverSent
            || std::any_of(fields.cbegin(), fields.cend(), [&](const PendingChange &change) { return needs(change.kind); })
            || std::any_of(uploads.cbegin(), uploads.cend(), [&](const ScreenshotRecord *shot) {
                   return shot->localeCode() == code && needs(PendingChange::Kind::uploadScreenshot(shot->id()));
               });
        if (needed) {
            const bool versionSide = neverSent || !locale->versionLocalizationID();
            // Only the sides App Store Connect lacks are created, and the row names only those.
            const QString destination = neverSent ? QStringLiteral("appStoreVersionLocalizations + appInfoLocalizations (create)")
                : versionSide                     ? QStringLiteral("appStoreVersionLocalizations (create)")
                                                  : QStringLiteral("appInfoLocalizations (create)");
            out.append(PendingChange{code + QStringLiteral("/new"), PendingChange::Kind::newLocale(), code,
                                     QStringLiteral("Add ") + code, noValue, QStringLiteral("New store locale"),
                                     versionSide ? versionLock : appInfoLock, destination});
        }
        out.append(fields);
    }

    const QString categories = joinedCategories(project->primaryCategory(), project->secondaryCategory());
    const QString baseCategories = joinedCategories(baseline->primaryCategory, baseline->secondaryCategory);
    if (!Text::equal(categories, baseCategories)) {
        out.append(PendingChange{QStringLiteral("-/category"), PendingChange::Kind::field(ListingFieldKey::category),
                                 std::nullopt, QStringLiteral("Category"), baseCategories, categories, appInfoLock,
                                 QStringLiteral("appInfos/") + project->ascAppInfoID().value_or(QString())});
    }
    if (!Text::equal(project->copyright(), baseline->copyright)) {
        out.append(PendingChange{QStringLiteral("-/copyright"), PendingChange::Kind::field(ListingFieldKey::copyright),
                                 std::nullopt, QStringLiteral("Copyright"), baseline->copyright, project->copyright(),
                                 versionLock,
                                 QStringLiteral("appStoreVersions/") + project->ascVersionID().value_or(QString())});
    }

    for (const ScreenshotRecord *shot : std::as_const(uploads)) {
        std::optional<QString> lock = versionLock;
        if (!lock && shot->hasAlpha())
            lock = QStringLiteral("Has transparency. Flatten it first.");
        out.append(PendingChange{QStringLiteral("shot/") + StoredJSON::uuidText(shot->id()),
                                 PendingChange::Kind::uploadScreenshot(shot->id()), shot->localeCode(),
                                 QStringLiteral("Upload ") + DisplayType::title(shot->displayType()) + QStringLiteral(" #")
                                     + QString::number(shot->order() + 1),
                                 noValue, fileNameOrDefault(shot), lock,
                                 QStringLiteral("appScreenshots (reserve → upload → commit)")});
    }
    for (const ScreenshotRecord *shot : std::as_const(deletions)) {
        out.append(PendingChange{QStringLiteral("delete/") + StoredJSON::uuidText(shot->id()),
                                 PendingChange::Kind::deleteScreenshot(shot->id()), shot->localeCode(),
                                 QStringLiteral("Remove ") + DisplayType::title(shot->displayType()) + QStringLiteral(" #")
                                     + QString::number(shot->appleOrder().value_or(shot->order()) + 1),
                                 fileNameOrDefault(shot), noValue, versionLock,
                                 QStringLiteral("appScreenshots/") + shot->ascID().value_or(QString())
                                     + QStringLiteral(" (delete, after new uploads)")});
    }
    for (const QString &setID : std::as_const(setOrder)) {
        const QList<ScreenshotRecord *> &members = sets[setID];
        const bool moved = std::any_of(members.begin(), members.end(), [](const ScreenshotRecord *shot) {
            return !shot->appleOrder() || shot->order() != *shot->appleOrder();
        });
        if (!moved)
            continue;
        const ScreenshotRecord *first = members.first();
        out.append(PendingChange{QStringLiteral("order/") + setID, PendingChange::Kind::reorderScreenshots(setID),
                                 first->localeCode(),
                                 QStringLiteral("Reorder ") + DisplayType::title(first->displayType()),
                                 orderList(members, true), orderList(members, false), versionLock,
                                 QStringLiteral("appScreenshotSets/") + setID
                                     + QStringLiteral("/relationships/appScreenshots")});
    }

    for (const StagedWrite &write : stagedWrites(project)) {
        const bool neverLocked = write.kind == StagedWrite::Kind::availability
            || write.kind == StagedWrite::Kind::contentRights;
        out.append(PendingChange{QStringLiteral("staged/") + write.id, PendingChange::Kind::staged(write.id), std::nullopt,
                                 write.label, write.before, write.after,
                                 neverLocked ? std::nullopt : versionLock, write.destination()});
    }
    return out;
}
