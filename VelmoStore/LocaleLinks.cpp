#include "LocaleLinks.h"

#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "text/Text.h"

#include <QRegularExpression>

QList<ListingFieldKey> missingLinkFields(ProjectStore &store, ProjectRecord *project, const QString &localeCode)
{
    if (localeCode == project->primaryLocale())
        return {};
    QList<ListingFieldKey> missing;
    for (ListingFieldKey key : {ListingFieldKey::supportURL, ListingFieldKey::privacyPolicyURL,
                                ListingFieldKey::marketingURL}) {
        if (store.value(project, key, localeCode).isEmpty()
            && !store.value(project, key, project->primaryLocale()).isEmpty())
            missing.append(key);
    }
    return missing;
}

int copyLinksFromPrimary(ProjectStore &store, ProjectRecord *project, const QString &localeCode)
{
    const QList<ListingFieldKey> missing = missingLinkFields(store, project, localeCode);
    const QString primary = project->primaryLocale();
    for (ListingFieldKey key : missing)
        store.edit(store.value(project, key, primary), key, project, localeCode, QStringLiteral("velmo"),
                   QStringLiteral("Same link as ") + primary);
    return int(missing.size());
}

QString FastlaneImport::summary() const
{
    QString text = changes == 1 ? QStringLiteral("1 change imported.")
                                : QStringLiteral("%1 changes imported.").arg(changes);
    if (!skippedFolders.isEmpty())
        text += QStringLiteral(" Skipped %1: not a locale code.").arg(skippedFolders.join(QStringLiteral(", ")));
    return text;
}

bool isFastlaneLocaleFolder(const QString &name)
{
    // Language, optional script, optional region or UN M.49 area; letter case as people write it.
    static const QRegularExpression locale(QStringLiteral("^[a-z]{2,3}(-[a-z]{4})?(-([a-z]{2}|[0-9]{3}))?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return name == QLatin1String("default") || locale.match(name).hasMatch();
}

FastlaneImport importFastlane(ProjectStore &store, ProjectRecord *project, const CodeScan::Fastlane &fastlane)
{
    FastlaneImport result;
    store.asOneSave([&] {
        for (auto folder = fastlane.locales.cbegin(); folder != fastlane.locales.cend(); ++folder) {
            // Folder names come from disk: "review_information" and the like are not locales.
            if (!isFastlaneLocaleFolder(folder.key())) {
                result.skippedFolders.append(folder.key());
                continue;
            }
            const QString code = folder.key() == QLatin1String("default") ? QStringLiteral("en-US") : folder.key();
            if (!store.locale(project, code)) {
                project->appendLocale(new LocaleRecord(code, false, {}));
                copyLinksFromPrimary(store, project, code);
            }
            for (auto entry = folder.value().cbegin(); entry != folder.value().cend(); ++entry) {
                const std::optional<ListingFieldKey> key = fromRaw<ListingFieldKey>(entry.key());
                if (!key)
                    continue;
                if (!Text::equal(store.value(project, *key, code), entry.value())) {
                    store.edit(entry.value(), *key, project, code, QStringLiteral("fastlane"),
                               QStringLiteral("Imported from fastlane"));
                    ++result.changes;
                }
            }
        }
        if (fastlane.copyright && *fastlane.copyright != project->copyright()) {
            project->setCopyright(*fastlane.copyright);
            ++result.changes;
        }
        store.save();
    });
    return result;
}
