#include "AppPaths.h"

#include <QDir>
#include <QStandardPaths>

AppPaths::AppPaths()
    : m_root(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
{
}

AppPaths::AppPaths(QString root)
    : m_root(std::move(root))
{
}

QString AppPaths::storeFile() const
{
    return QDir(m_root).filePath(QStringLiteral("Velmo.sqlite"));
}

QString AppPaths::vaultFolder(const QUuid &projectID) const
{
    return QDir(m_root).filePath(uuidText(projectID));
}

bool AppPaths::ensureRoot() const
{
    return QDir().mkpath(m_root);
}

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}
