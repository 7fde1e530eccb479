#pragma once

#include "CodeScan.h"
#include "listing/ListingFieldKey.h"

#include <QList>
#include <QString>
#include <QStringList>

class ProjectRecord;
class ProjectStore;

// The link fields (support, privacy policy, marketing) the locale lacks and the primary locale
// has; none for the primary locale itself. Only emptiness counts.
[[nodiscard]] QList<ListingFieldKey> missingLinkFields(ProjectStore &store, ProjectRecord *project,
                                                       const QString &localeCode);
// Copies them from the primary locale as ordinary edits; the number copied.
int copyLinksFromPrimary(ProjectStore &store, ProjectRecord *project, const QString &localeCode);

// What a fastlane import did: the number of texts it changed and the folders it left out.
struct FastlaneImport {
    int changes = 0;
    QStringList skippedFolders;

    // "3 changes imported." and, when folders were left out, which ones and why.
    [[nodiscard]] QString summary() const;
};

// A fastlane folder name that names a locale ("de-DE", "zh-Hans", "ja"), or "default".
[[nodiscard]] bool isFastlaneLocaleFolder(const QString &name);
// The scan's fastlane texts as edits of the project's locales ("default" fills "en-US"), and the
// copyright; folders that are not locales are skipped. Saves once at the end.
FastlaneImport importFastlane(ProjectStore &store, ProjectRecord *project, const CodeScan::Fastlane &fastlane);
