#pragma once

#include "Expected.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QFile;

// The bytes of a file on its way to App Store Connect: either held in memory, or read from disk
// one range at a time so that a large video never sits in memory whole. Copies share the file.
class AssetFile
{
public:
    AssetFile() = default;
    // Bytes the caller already holds (a decrypted screenshot, a picked document).
    AssetFile(QByteArray bytes);

    // A file on disk, opened now; its size is fixed at this moment.
    [[nodiscard]] static Expected<AssetFile, QString> open(const QString &path);

    [[nodiscard]] qint64 size() const { return m_size; }
    // `length` bytes from `offset`; nothing when the range lies outside the file or the file no
    // longer gives them (it shrank on disk).
    [[nodiscard]] std::optional<QByteArray> read(qint64 offset, qint64 length) const;

private:
    QByteArray m_bytes;
    std::shared_ptr<QFile> m_file;
    qint64 m_size = 0;
};
