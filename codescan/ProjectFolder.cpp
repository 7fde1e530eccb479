#include "ProjectFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

constexpr qint64 growthStep = 64 * 1024;
// Longer paths cannot be opened (PATH_MAX on Linux and macOS alike).
constexpr qsizetype maxPathLength = 4096;

QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The folder's names by their case folding, the first in code-point order winning.
QHash<QString, QString> listingOf(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    std::sort(names.begin(), names.end());
    QHash<QString, QString> byFolding;
    for (const QString &name : std::as_const(names)) {
        const QString folded = name.toCaseFolded();
        if (!byFolding.contains(folded))
            byFolding.insert(folded, name);
    }
    return byFolding;
}

} // namespace

// Rebuilds an absolute path, replacing each component that does not exist by the first entry of
// its folder that equals it without regard to case (names in code-point order, so the choice is
// stable). Nothing when a component has no match. Only folders inside the root are listed: above
// it, a missing component can only lead inside by naming the root's own next component.
std::optional<QString> ProjectFolder::caseInsensitivePath(const QString &cleanAbsolute, Listings *listings) const
{
    const QStringList parts = cleanAbsolute.split(u'/', Qt::SkipEmptyParts);
    QString current = QStringLiteral("/");
    for (const QString &part : parts) {
        const QString direct = joined(current, part);
        if (QFileInfo::exists(direct) || QFileInfo(direct).isSymLink()) {
            current = direct;
            continue;
        }
        const QString folder = QFileInfo(current).canonicalFilePath();
        if (containsCanonical(folder)) {
            Listings own;
            Listings &cache = listings ? *listings : own;
            auto listing = cache.byFolder.constFind(folder);
            if (listing == cache.byFolder.cend())
                listing = cache.byFolder.insert(folder, listingOf(folder));
            const QString match = listing->value(part.toCaseFolded());
            if (match.isEmpty())
                return std::nullopt;
            current = joined(folder, match);
        } else if (!folder.isEmpty() && m_root.startsWith(folder == u"/" ? folder : folder + u'/')) {
            const QString next = m_root.mid(folder.size()).section(u'/', 0, 0, QString::SectionSkipEmpty);
            if (next.compare(part, Qt::CaseInsensitive) != 0)
                return std::nullopt;
            current = joined(folder, next);
        } else {
            return std::nullopt;
        }
    }
    return current;
}

ProjectFolder::ProjectFolder(const QString &root) : m_root(QFileInfo(root).canonicalFilePath())
{
}

bool ProjectFolder::containsCanonical(const QString &canonicalPath) const
{
    if (m_root.isEmpty() || canonicalPath.isEmpty())
        return false;
    if (canonicalPath == m_root)
        return true;
    if (m_root == QLatin1String("/"))
        return canonicalPath.startsWith(u'/');
    return canonicalPath.startsWith(m_root) && canonicalPath.at(m_root.size()) == u'/';
}

std::optional<QString> ProjectFolder::resolve(const QString &path, Listings *listings) const
{
    if (m_root.isEmpty() || path.isEmpty() || path.size() > 4 * maxPathLength)
        return std::nullopt;
    const QString absolute = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : m_root + u'/' + path);
    if (absolute.size() > maxPathLength)
        return std::nullopt;
    QString canonical = QFileInfo(absolute).canonicalFilePath();
    if (canonical.isEmpty()) {
        const std::optional<QString> matched = caseInsensitivePath(absolute, listings);
        if (!matched)
            return std::nullopt;
        canonical = QFileInfo(*matched).canonicalFilePath();
    }
    if (!containsCanonical(canonical))
        return std::nullopt;
    return canonical;
}

std::optional<QByteArray> ProjectFolder::read(const QString &path, qint64 maxBytes) const
{
    const std::optional<QString> canonical = resolve(path);
    if (!canonical)
        return std::nullopt;
    QFile file(*canonical);
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    if (size > maxBytes)
        return std::nullopt;
    // The file's own size and one byte more, which shows that it grew since its size was taken;
    // asking for the cap would reserve all of it. A file that grew is read on in steps, never
    // past the cap.
    QByteArray bytes = file.read(size + 1);
    while (bytes.size() > size && bytes.size() <= maxBytes) {
        const QByteArray more = file.read(std::min<qint64>(growthStep, maxBytes + 1 - bytes.size()));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    if (bytes.size() > maxBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<QString> ProjectFolder::readText(const QString &path, qint64 maxBytes) const
{
    const std::optional<QByteArray> bytes = read(path, maxBytes);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
