#pragma once

#include <QString>
#include <QUuid>

// Where the application keeps its files: the store, the media vault. Rooted at the platform's
// application-data folder unless a root is handed in (tests use a temporary folder).
class AppPaths
{
public:
    AppPaths();
    explicit AppPaths(QString root);

    [[nodiscard]] QString root() const { return m_root; }
    [[nodiscard]] QString storeFile() const;
    // The media vault folder of one project: the project's upper-case UUID under the root.
    [[nodiscard]] QString vaultFolder(const QUuid &projectID) const;
    // Creates the root when missing; false when it cannot be created.
    [[nodiscard]] bool ensureRoot() const;

private:
    QString m_root;
};

// Upper-case UUID text without braces, the form stored and shown everywhere.
[[nodiscard]] QString uuidText(const QUuid &id);
