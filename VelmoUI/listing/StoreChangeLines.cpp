/*
 * Sums up a project's changes in at most three lines: new languages, the labels of changed listing
 * fields and the number of new screenshots. The shorter overload gathers the pending changes and
 * passes them to the longer one. That one compares the project with the live snapshot when there
 * is one, and otherwise works out languages and fields from the pending changes; screenshots are
 * counted from those in both cases. Without changes the list is empty.
 */
#include "listing/StoreChangeLines.h"

#include "app/LocaleNames.h"

#include "LocaleRecord.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "SubmissionSummary.h"
#include "listing/FieldCatalog.h"
#include "text/Text.h"
#include "text/Phrase.h"

#include <QSet>

#include <algorithm>

namespace StoreChangeLines {

QStringList lines(ProjectRecord *project)
{
    return project ? lines(project, pendingChanges(project)) : QStringList();
}

QStringList lines(ProjectRecord *project, const QList<PendingChange> &pending)
{
    if (!project)
        return {};
    QStringList newLocales;
    // A set, so a field changed in several languages is named once.
    QSet<QString> changed;

    if (const std::optional<ListingSnapshot> live = liveSnapshot(project)) {
        for (LocaleRecord *locale : project->locales()) {
            const auto liveLocale = live->locales.constFind(locale->code());
            if (liveLocale == live->locales.constEnd()) {
                newLocales.append(locale->code());
                // A new language is reported as such only; its texts do not count as updated
                // fields.
                continue;
            }
            const TextMap values = locale->values();
            for (const FieldSpec &spec : FieldCatalog::all()) {
                // URL fields, fields that are not localized and the what's-new text stay out of
                // the comparison.
                if (!spec.isLocalized() || spec.isURL || spec.key == ListingFieldKey::whatsNew)
                    continue;
                const QString raw = rawValue(spec.key);
                if (values.value(raw) != liveLocale->value(raw))
                    changed.insert(spec.label);
            }
        }
        std::sort(newLocales.begin(), newLocales.end(),
                  [](const QString &a, const QString &b) { return Text::compareCodePoints(a, b) < 0; });
    } else {
        for (const PendingChange &change : pending) {
            if (change.kind.kindCase() != PendingChange::Kind::Case::newLocale || !change.locale)
                continue;
            // A locale whose version localization App Store Connect has is on the store already.
            const QList<LocaleRecord *> locales = project->locales();
            const bool shown = std::any_of(locales.cbegin(), locales.cend(), [&change](const LocaleRecord *locale) {
                return locale->code() == *change.locale && locale->versionLocalizationID();
            });
            if (!shown)
                newLocales.append(*change.locale);
        }
        // Needs a second pass, since newLocales must be complete before the fields of new
        // languages can be left out, whatever the order of the pending changes.
        for (const PendingChange &change : pending) {
            if (change.kind.kindCase() != PendingChange::Kind::Case::field
                || change.kind.fieldKey() == ListingFieldKey::whatsNew)
                continue;
            if (change.locale && newLocales.contains(*change.locale))
                continue;
            changed.insert(FieldCatalog::spec(change.kind.fieldKey()).label);
        }
    }
    const qsizetype uploads = std::count_if(pending.begin(), pending.end(), [](const PendingChange &change) {
        return change.kind.kindCase() == PendingChange::Kind::Case::uploadScreenshot;
    });

    QStringList out;
    if (!newLocales.isEmpty()) {
        QStringList entries;
        for (const QString &code : std::as_const(newLocales)) {
            const QString name = LocaleNames::displayName(code);
            // A language ICU cannot name shows its code alone.
            entries.append(name == code ? code : name + QStringLiteral(" (") + code + QLatin1Char(')'));
        }
        out.append(QStringLiteral("New languages: ") + entries.join(QStringLiteral(", ")));
    }
    if (!changed.isEmpty()) {
        QStringList labels(changed.begin(), changed.end());
        // QSet has no dependable order, so sorting keeps the line the same from one call to the
        // next.
        std::sort(labels.begin(), labels.end(),
                  [](const QString &a, const QString &b) { return Text::compareCodePoints(a, b) < 0; });
        out.append(QStringLiteral("Store listing updated: ") + labels.join(QStringLiteral(", ")));
    }
    if (uploads > 0)
        out.append(Phrase::counted(uploads, u"new screenshot"));
    return out;
}

} // namespace StoreChangeLines
