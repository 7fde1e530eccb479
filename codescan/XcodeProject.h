#pragma once

#include "PropertyList.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ProjectFolder;

// One Xcode project bundle read: its native targets with the build settings of one configuration
// each, its regions, and the expansion of build-setting references.
struct XcodeProject
{
    using Settings = QHash<QString, QString>; // setting name → unexpanded value

    struct Target
    {
        QString name;
        QString productType; // "com.apple.product-type.application" for an app; empty when absent
        Settings settings;   // always holds TARGET_NAME and PRODUCT_NAME

        bool operator==(const Target &) const = default;
    };

    QString url;        // the .xcodeproj bundle
    QString sourceRoot; // the folder that holds the bundle
    QList<Target> targets;
    QStringList knownRegions; // without "Base"
    std::optional<QString> developmentRegion;

    bool operator==(const XcodeProject &) const = default;

    // Reads project.pbxproj inside the bundle; files it names are read only inside the folder.
    // Nothing when the file is unreadable, too large, or lacks the objects and root object.
    [[nodiscard]] static std::optional<XcodeProject> read(const QString &bundle, const ProjectFolder &folder);

    // Replaces $(NAME) and ${NAME} references by their values, expanded in turn. Callers pass
    // depth 0. The result, also of a text without references, is capped at maxExpandedLength
    // characters.
    [[nodiscard]] static QString expand(const QString &text, const Settings &settings, int depth = 0);
    static constexpr qsizetype maxExpandedLength = 64 * 1024;

    // One build configuration file and the files it includes (three levels deep). Each file is
    // read once per call (a file included again contributes nothing), and the files read stay
    // within maxXcconfigParseBytes in all: a file past that total counts as unreadable. An include
    // that names a missing file is looked up once per call, and at most maxXcconfigLookups
    // different includes are looked up: later ones contribute nothing.
    [[nodiscard]] static Settings parseXcconfig(const QString &file, int depth, const ProjectFolder &folder);
    static constexpr qint64 maxXcconfigParseBytes = 4 * 1024 * 1024;
    static constexpr int maxXcconfigLookups = 10'000;
};

// The pbxproj object graph with the lookups the reader needs. The parent index is built once, on
// the first group climb.
class XcodeObjects
{
public:
    XcodeObjects(const PropertyList::Dictionary &objects, QString sourceRoot);

    [[nodiscard]] const PropertyList::Dictionary *object(const QString &id) const;
    // The build configuration of a configuration list: "Release" when present, else the first.
    [[nodiscard]] const PropertyList::Dictionary *preferredConfiguration(const QString &listId) const;
    // The file path a file reference or group stands for, before any check that it exists.
    [[nodiscard]] std::optional<QString> resolveFileReference(const QString &id) const;

private:
    const PropertyList::Dictionary &m_objects;
    QString m_sourceRoot;
    mutable std::optional<QHash<QString, QString>> m_parents; // child → first parent
};
