#pragma once

#include "CodeScan.h"
#include "PropertyList.h"
#include "XcodeProject.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class ProjectFolder;

// Scanning a developer's project folder into a CodeScan. Every function only reads, keeps no
// state and never fails; nothing outside the chosen folder is followed or read.
namespace CodeScanner {

// The walk lists this many entries, asset-catalogue contents aside.
inline constexpr qsizetype maxEntries = 6000;
// Asset catalogues are listed in full, up to this many entries in all.
inline constexpr qsizetype maxAssetEntries = 20000;
// The project search looks at this many entries at most.
inline constexpr qsizetype maxProjectSearchEntries = 200000;

// Names whose entries the walks leave out with everything below them.
[[nodiscard]] const QStringList &skippedNames();

// The entries below root, depth-first, children in code-point name order: hidden entries, skipped
// names and package contents left out, then the full contents of every asset catalogue listed.
[[nodiscard]] QStringList walkFolder(const QString &root);
// Project bundles at most five levels deep, shallowest first.
[[nodiscard]] QStringList findProjects(const QString &root);
// The path below root without "/" at either end; the whole path when it is not below root.
[[nodiscard]] QString relativePath(const QString &path, const QString &root);
// The file's top-level dictionary; nothing when it is unreadable, too large, outside the folder
// or not a dictionary property list.
[[nodiscard]] std::optional<PropertyList::Dictionary> readPropertyList(const QString &file, const ProjectFolder &folder);

// The whole scan of a folder, for the given target name or the first app target.
[[nodiscard]] CodeScan scan(const QString &root, const std::optional<QString> &targetName, const QDateTime &now);
[[nodiscard]] CodeScan scan(const QString &root, const std::optional<QString> &targetName = std::nullopt);

// The app-icon image of the set with this name among the entries (a file of the largest size).
// Sets under preferredFolder come first; sets whose chosen image has no file are passed over.
[[nodiscard]] std::optional<QString> appIcon(const QString &setName, const QStringList &entries, const ProjectFolder &folder,
                                             const QString &preferredFolder = QString());

// The plain-words kind of an extra target ("Home Screen widget"), or nothing.
[[nodiscard]] std::optional<QString> extensionKind(const QString &name, const QString &productType);
[[nodiscard]] QStringList extensionKinds(const QList<XcodeProject::Target> &targets);

// Packages named by the lock and manifest files, each (name, source) once, sorted by name.
[[nodiscard]] QList<CodeScan::Dependency> dependencies(const QString &root, const QStringList &entries);
// The listed privacy manifests merged; nothing when none is listed.
[[nodiscard]] std::optional<CodeScan::PrivacyManifest> privacyManifest(const QStringList &entries, const ProjectFolder &folder);

struct StoreKitConfiguration
{
    QList<CodeScan::StoreKitProduct> products;
    std::optional<QString> path; // relative to the root

    bool operator==(const StoreKitConfiguration &) const = default;
};
// The products of the first StoreKit configuration file listed.
[[nodiscard]] StoreKitConfiguration storeKitProducts(const QStringList &entries, const QString &root);
// The fastlane metadata folder's texts and screenshots; nothing without locales or screenshots.
[[nodiscard]] std::optional<CodeScan::Fastlane> fastlaneMetadata(const QString &root);

// What one pass over the listed source files found.
struct SourceSignals
{
    QMap<QString, QStringList> permissionEvidence; // usage key → at most 3 "token · file"
    QMap<QString, QStringList> reasonEvidence;     // required-reason category → at most 3
    QStringList signInHints;                       // at most 6, repeats removed
    QStringList uiStrings;                         // at most 400
    AccessibilityHints accessibility;

    bool operator==(const SourceSignals &) const = default;
};
inline constexpr qint64 sourceByteBudget = 39'999'999;
[[nodiscard]] SourceSignals readSources(const QStringList &entries, const QStringList &uiCandidates, const ProjectFolder &folder);
// The code of a source file: comments and string literals each replaced by one space.
[[nodiscard]] QString blankCommentsAndLiterals(const QString &text);

// The last component of a slash-separated path.
[[nodiscard]] QString lastComponent(const QString &path);

} // namespace CodeScanner
