#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The folder a developer chose to scan. Every path the scanner follows goes through it, so that
// nothing outside the folder is read: links and ".." that leave it count as missing files.
class ProjectFolder
{
public:
    // Size caps: a larger file counts as unreadable.
    static constexpr qint64 maxProjectFileBytes = 64 * 1024 * 1024;
    static constexpr qint64 maxXcconfigBytes = 1024 * 1024;
    static constexpr qint64 maxPropertyListBytes = 16 * 1024 * 1024;
    static constexpr qint64 maxJsonBytes = 16 * 1024 * 1024;
    static constexpr qint64 maxSourceBytes = 64 * 1024 * 1024;
    static constexpr qint64 maxTextBytes = 1024 * 1024;
    static constexpr qint64 maxDocumentBytes = 4 * 1024 * 1024;

    explicit ProjectFolder(const QString &root);

    // The folder's canonical path; empty when it does not exist.
    [[nodiscard]] const QString &root() const { return m_root; }
    // True when the canonical path is the root or lies below it.
    [[nodiscard]] bool containsCanonical(const QString &canonicalPath) const;

    // Folder listings shared by a run of lookups (one configuration parse): each folder is listed
    // once. Folder → case-folded name → the first name of that folding in code-point order.
    struct Listings
    {
        QHash<QString, QHash<QString, QString>> byFolder;
    };

    // The canonical path of an existing file or folder inside the root, links followed. A missing
    // component is matched without regard to letter case within its folder, as macOS would; only
    // folders inside the root are listed for that, and a path longer than a system path can be
    // is missing.
    [[nodiscard]] std::optional<QString> resolve(const QString &path, Listings *listings = nullptr) const;

    // The bytes of a regular file inside the root, when it is at most maxBytes long.
    [[nodiscard]] std::optional<QByteArray> read(const QString &path, qint64 maxBytes) const;
    // The same, decoded as UTF-8; nothing when the bytes are not valid UTF-8.
    [[nodiscard]] std::optional<QString> readText(const QString &path, qint64 maxBytes) const;

private:
    [[nodiscard]] std::optional<QString> caseInsensitivePath(const QString &cleanAbsolute, Listings *listings) const;

    QString m_root;
};
