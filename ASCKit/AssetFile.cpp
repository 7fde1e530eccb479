#include "AssetFile.h"

#include <QFile>
#include <QFileInfo>

AssetFile::AssetFile(QByteArray bytes) : m_bytes(std::move(bytes)), m_size(m_bytes.size()) {}

Expected<AssetFile, QString> AssetFile::open(const QString &path)
{
    auto file = std::make_shared<QFile>(path);
    if (QFileInfo(path).isDir() || !file->open(QIODevice::ReadOnly))
        return QStringLiteral("Couldn't read %1.").arg(QFileInfo(path).fileName());
    AssetFile asset;
    asset.m_size = file->size();
    asset.m_file = std::move(file);
    return asset;
}

std::optional<QByteArray> AssetFile::read(qint64 offset, qint64 length) const
{
    if (offset < 0 || length < 0 || offset > m_size || length > m_size - offset)
        return std::nullopt;
    if (!m_file)
        return m_bytes.mid(offset, length);
    if (!m_file->seek(offset))
        return std::nullopt;
    QByteArray bytes = m_file->read(length);
    if (bytes.size() != length)
        return std::nullopt;
    return bytes;
}
