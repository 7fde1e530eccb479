#include "ChangeDiscarder.h"

#include "ChangeRecord.h"
#include "Clock.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

ScreenshotRecord *screenshotWithID(ProjectRecord *project, const QUuid &id)
{
    const QList<ScreenshotRecord *> shots = project->screenshots();
    const auto it = std::find_if(shots.begin(), shots.end(), [&id](const ScreenshotRecord *s) { return s->id() == id; });
    return it == shots.end() ? nullptr : *it;
}

} // namespace

void ChangeDiscarder::deleteLocalScreenshot(ScreenshotRecord *screenshot, ProjectRecord *project)
{
    // A screenshot already deleted (a view may still hold it until it is freed) closes no gap twice.
    if (!project->screenshots().contains(screenshot)) {
        m_store.save();
        return;
    }
    for (ScreenshotRecord *other : project->screenshots()) {
        if (other != screenshot && other->localeCode() == screenshot->localeCode()
            && other->displayType() == screenshot->displayType() && other->order() > screenshot->order())
            other->setOrder(other->order() - 1);
    }
    m_store.context()->deleteRecord(screenshot);
    m_store.save();
}

void ChangeDiscarder::discard(const PendingChange &change, ProjectRecord *project)
{
    using Case = PendingChange::Kind::Case;
    const PendingChange::Kind &kind = change.kind;

    m_store.asOneSave([&] {
        switch (kind.kindCase()) {
        case Case::field: {
            const ListingFieldKey key = kind.fieldKey();
            const QString localeCode = change.locale.value_or(project->primaryLocale());
            // Without a baseline the field goes back to the empty text.
            const std::optional<ListingSnapshot> baseline = baselineSnapshot(project);
            const QString text = baseline ? fieldText(*baseline, key, localeCode) : QString();
            m_store.edit(text, key, project, localeCode, QStringLiteral("discard"),
                         QStringLiteral("Discarded unapplied change"));
            m_store.save();
            return;
        }
        case Case::uploadScreenshot:
            if (ScreenshotRecord *shot = screenshotWithID(project, kind.screenshotID()))
                deleteLocalScreenshot(shot, project);
            m_store.save();
            return;
        case Case::reorderScreenshots:
            for (ScreenshotRecord *shot : project->screenshots()) {
                if (shot->setID() == kind.setID() && shot->appleOrder())
                    shot->setOrder(*shot->appleOrder());
            }
            m_store.save();
            return;
        case Case::deleteScreenshot:
            if (ScreenshotRecord *shot = screenshotWithID(project, kind.screenshotID()))
                shot->setRemoveOnApply(false);
            m_store.save();
            return;
        case Case::staged:
            m_store.removeStagedWrite(kind.stagedWriteID(), project);
            return;
        case Case::newLocale:
            // The primary locale is never discarded.
            if (change.locale && *change.locale != project->primaryLocale())
                discardNewLocale(*change.locale, project);
            return;
        }
    });
}

void ChangeDiscarder::discardNewLocale(const QString &code, ProjectRecord *project)
{
    // A locale App Store Connect holds on one side is not only here: its record stays, and its "Add"
    // goes with the changes that need the side it lacks.
    for (const LocaleRecord *record : project->locales()) {
        if (record->code() != code || (!record->versionLocalizationID() && !record->infoLocalizationID()))
            continue;
        for (const PendingChange &change : pendingChanges(project)) {
            if (change.locale == code && change.kind.kindCase() != PendingChange::Kind::Case::newLocale
                && needsMissingLocalization(change.kind, *record, *project))
                discard(change, project);
        }
        return;
    }
    // Collect first: a deleted record may be freed by a save in between.
    QList<QPointer<ScreenshotRecord>> localOnly;
    for (ScreenshotRecord *shot : project->screenshots()) {
        if (shot->localeCode() == code && !shot->ascID())
            localOnly.append(shot);
    }
    for (const QPointer<ScreenshotRecord> &shot : std::as_const(localOnly)) {
        if (shot && !shot->isDeleted())
            deleteLocalScreenshot(shot, project);
    }
    // Every record of the code goes: a second one left behind would keep the locale pending.
    for (LocaleRecord *record : project->locales()) {
        if (record->code() == code)
            m_store.context()->deleteRecord(record);
    }
    project->appendChange(new ChangeRecord(code, QStringLiteral("locale"), code, QString(), QStringLiteral("discard"),
                                           QStringLiteral("Discarded locale that was never added to App Store Connect"),
                                           m_store.clock().now()));
    m_store.save();
}

qsizetype ChangeDiscarder::discardAll(ProjectRecord *project)
{
    using Case = PendingChange::Kind::Case;
    const QList<PendingChange> first = pendingChanges(project);
    if (first.isEmpty())
        return 0;

    m_store.asOneSave([&] {
        QSet<QString> discardedLocales;
        for (const PendingChange &change : first) {
            if (change.kind.kindCase() != Case::newLocale)
                continue;
            discard(change, project);
            if (change.locale)
                discardedLocales.insert(*change.locale);
        }
        for (const LocaleRecord *remaining : project->locales())
            discardedLocales.remove(remaining->code());

        for (const PendingChange &change : pendingChanges(project)) {
            if (discardedLocales.contains(change.locale.value_or(QString())))
                continue;
            discard(change, project);
        }
    });
    return first.size();
}
