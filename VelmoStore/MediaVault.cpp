#include "MediaVault.h"

#include "AppPaths.h"
#include "Crypto.h"
#include "SecureStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

Q_LOGGING_CATEGORY(lcMediaVault, "velmo.store.vault")

namespace {

constexpr int keyLength = 32;
constexpr int sealOverhead = 28; // 12-byte nonce and 16-byte tag

// Canonical upper-case UUID text: the only folder names the vault makes (and ever deletes).
bool isProjectFolderName(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return pattern.match(name).hasMatch();
}

// The name replaceFile() writes aside under: ".<name>.enc.<12 hex>.tmp".
bool isAsideFileName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.enc\\.[0-9a-f]{12}\\.tmp$"));
    return pattern.match(name).hasMatch();
}

// The process's key: filled by the first vault that needs it, then never read from the keychain
// again. A failure is not kept, so a keyring unlocked later is read on the next try.
QMutex sharedKeyMutex;
std::optional<QByteArray> sharedKey;
bool sharedKeyLoading = false; // a read of the keychain is under way
std::optional<VaultError> lastKeyFailure; // how the last read ended, when it failed
// What runs once the key is in.
struct KeyWaiter {
    QPointer<QObject> context;
    std::function<void()> then;
};
QList<KeyWaiter> waitingForKey;
// Roots whose leftovers this process has swept (under sharedKeyMutex).
QStringList sweptRoots;

// Writes `bytes` beside `path` under a hidden name no vault path can take, then renames the
// complete file over `path`; the hidden file is removed on every failure. With `sync` the data is
// on the disk before the rename and the rename is on the disk before this returns. The failure's
// words, or none.
std::optional<QString> replaceFile(const QString &path, const QByteArray &bytes, bool sync)
{
    const QFileInfo target(path);
    const QByteArray folder = QFile::encodeName(target.path());
    const QByteArray destination = QFile::encodeName(path);
    const QByteArray aside =
        QFile::encodeName(target.path() + QLatin1String("/.") + target.fileName() + QLatin1Char('.')
                          + QString::fromLatin1(Crypto::randomBytes(6).toHex()) + QLatin1String(".tmp"));
    const auto failure = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };

    const int fd = ::open(aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return failure(errno);
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    int error = 0;
    while (left > 0 && error == 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written > 0) {
            data += written;
            left -= written;
        } else if (written == 0) {
            error = EIO;
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    if (error == 0 && sync && ::fdatasync(fd) != 0)
        error = errno;
    // Unsynced, the data still starts for the disk now, so that the run's one sync finds little left.
    if (error == 0 && !sync)
        (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(aside.constData(), destination.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(aside.constData());
        return failure(error);
    }
    if (sync) {
        // The new name is only as durable as the folder entry that holds it.
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            return failure(errno);
        const bool synced = ::fsync(dir) == 0;
        error = errno;
        ::close(dir);
        if (!synced)
            return failure(error);
    }
    return std::nullopt;
}

} // namespace

QString VaultError::message() const
{
    switch (code) {
    case Code::folderNotCreated:
        return QStringLiteral("The media folder could not be created.");
    case Code::keyRefused:
        return QStringLiteral("The keyring did not hand out the media key. Unlock it and try again; "
                              "your screenshots are kept.");
    case Code::keyMalformed:
        return QStringLiteral("The media key in the keyring is damaged; your screenshots are kept.");
    case Code::keyNotSaved:
        return QStringLiteral("A new media key could not be saved in the keyring.");
    case Code::sealFailed:
        return QStringLiteral("The media file could not be encrypted.");
    case Code::writeFailed:
        return QStringLiteral("The media file could not be written.");
    case Code::badPath:
        return QStringLiteral("That is not a media file of this app.");
    case Code::readFailed:
        return QStringLiteral("The media file could not be read.");
    case Code::tooShort:
        return QStringLiteral("The media file is too short to be an encrypted file.");
    case Code::notAuthentic:
        return QStringLiteral("The media file is damaged or was encrypted with another key.");
    case Code::removeFailed:
        return QStringLiteral("The project's media could not be removed.");
    }
    return {};
}

QString MediaVault::keyService()
{
    return QStringLiteral("app.velmo.media");
}

QString MediaVault::keyAccount()
{
    return QStringLiteral("vault-key");
}

QString MediaVault::keyLabel()
{
    return QStringLiteral("Velmo · media encryption key");
}

Expected<MediaVault, VaultError> MediaVault::open(const QString &root, const QByteArray &key)
{
    if (!QDir().mkpath(root))
        return VaultError{VaultError::Code::folderNotCreated, root};
    if (key.size() != keyLength)
        return VaultError{VaultError::Code::keyMalformed, QStringLiteral("%1 bytes").arg(key.size())};
    return MediaVault(root, key);
}

Expected<MediaVault, VaultError> MediaVault::open(const QString &root, SecureStore &keychain)
{
    if (!QDir().mkpath(root))
        return VaultError{VaultError::Code::folderNotCreated, root};
    {
        QMutexLocker lock(&sharedKeyMutex);
        if (!sweptRoots.contains(root)) {
            sweptRoots.append(root);
            sweepLeftovers(root, QDateTime::currentDateTimeUtc().addSecs(-leftoverAge.count()));
        }
        if (sharedKey)
            return MediaVault(root, *sharedKey);
    }
    // The keychain's answer is awaited on the application's thread, whose event loop brings it.
    const QCoreApplication *application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread())
        return VaultError{VaultError::Code::keyRefused, {}};
    (void)loadSharedKey(root, keychain);
    QMutexLocker lock(&sharedKeyMutex);
    if (sharedKey)
        return MediaVault(root, *sharedKey);
    // Answered at once with a failure, or still waiting for the keychain.
    if (!sharedKeyLoading && lastKeyFailure)
        return *lastKeyFailure;
    return VaultError{VaultError::Code::keyRefused, {}};
}

QCoro::Task<Expected<void, VaultError>> MediaVault::loadSharedKey(QString root, SecureStore &keychain)
{
    {
        QMutexLocker lock(&sharedKeyMutex);
        if (sharedKey)
            co_return {};
        if (sharedKeyLoading)
            co_return VaultError{VaultError::Code::keyRefused, {}};
        sharedKeyLoading = true;
    }
    Expected<QByteArray, VaultError> key = co_await loadOrCreateKey(keychain, std::move(root));
    QMutexLocker lock(&sharedKeyMutex);
    sharedKeyLoading = false;
    if (!key) {
        lastKeyFailure = key.error();
        co_return key.error();
    }
    lastKeyFailure.reset();
    if (!sharedKey)
        sharedKey = key.value();
    const QList<KeyWaiter> waiting = std::exchange(waitingForKey, {});
    lock.unlock();
    for (const KeyWaiter &waiter : waiting) {
        if (waiter.context)
            QMetaObject::invokeMethod(waiter.context.data(), waiter.then, Qt::QueuedConnection);
    }
    co_return {};
}

void MediaVault::afterSharedKey(QObject *context, std::function<void()> then)
{
    {
        QMutexLocker lock(&sharedKeyMutex);
        if (!sharedKey) {
            waitingForKey.removeIf([](const KeyWaiter &waiter) { return !waiter.context; });
            waitingForKey.append({context, std::move(then)});
            return;
        }
    }
    QMetaObject::invokeMethod(context, std::move(then), Qt::QueuedConnection);
}

QCoro::Task<Expected<QByteArray, VaultError>> MediaVault::loadOrCreateKey(SecureStore &keychain, QString root)
{
    QString service = keyService();
    QString account = keyAccount();
    const SecureStore::ReadResult found = co_await keychain.lookup(service, account);
    switch (found.outcome) {
    case SecureStore::ReadResult::Outcome::found:
        if (found.data.size() != keyLength)
            co_return VaultError{VaultError::Code::keyMalformed, QStringLiteral("%1 bytes").arg(found.data.size())};
        co_return found.data;
    case SecureStore::ReadResult::Outcome::refused:
        qCWarning(lcMediaVault) << "[Vault] The keyring refused the media key; nothing removed";
        co_return VaultError{VaultError::Code::keyRefused, {}};
    case SecureStore::ReadResult::Outcome::missing:
        break;
    }

    // No key: the files sealed under the lost one can never be opened, so their folders go.
    const QFileInfoList entries =
        QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (isProjectFolderName(entry.fileName()) && !QDir(entry.filePath()).removeRecursively())
            qCWarning(lcMediaVault).noquote() << "[Vault] Could not remove" << entry.fileName();
    }

    const QByteArray key = Crypto::randomBytes(keyLength);
    std::optional<QString> label = keyLabel();
    const Expected<void, SecureStore::KeychainError> written =
        co_await keychain.write(key, std::move(service), std::move(account), std::move(label));
    if (!written)
        co_return VaultError{VaultError::Code::keyNotSaved,
                             QStringLiteral("%1 %2").arg(written.error().status).arg(written.error().message)};
    co_return key;
}

int MediaVault::sweepLeftovers(const QString &root, const QDateTime &before)
{
    int removed = 0;
    const QFileInfoList folders = QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &folder : folders) {
        if (!isProjectFolderName(folder.fileName()))
            continue;
        const QFileInfoList files = QDir(folder.filePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        for (const QFileInfo &file : files) {
            if (!isAsideFileName(file.fileName()) || file.lastModified() >= before)
                continue;
            if (QFile::remove(file.filePath()))
                ++removed;
            else
                qCWarning(lcMediaVault).noquote() << "[Vault] Could not remove the leftover" << file.fileName();
        }
    }
    return removed;
}

std::optional<QString> MediaVault::filePath(const QString &vaultPath) const
{
    const QStringList parts = vaultPath.split(QLatin1Char('/'));
    if (parts.size() != 2 || !isProjectFolderName(parts.at(0)) || !parts.at(1).endsWith(QLatin1String(".enc"))
        || parts.at(1).startsWith(QLatin1Char('.')) || parts.at(1).contains(QLatin1Char('\\')))
        return std::nullopt;
    return QDir(m_root).filePath(vaultPath);
}

Expected<MediaVault::Stored, VaultError> MediaVault::store(const QByteArray &content, const QUuid &projectID,
                                                           const QString &name, Durability durability) const
{
    const QString folderName = uuidText(projectID);
    const QString vaultPath = folderName + QLatin1Char('/') + name + QLatin1String(".enc");
    const std::optional<QString> file = filePath(vaultPath);
    if (!file)
        return VaultError{VaultError::Code::badPath, vaultPath};
    if (!QDir(m_root).mkpath(folderName))
        return VaultError{VaultError::Code::folderNotCreated, folderName};
    const std::optional<QByteArray> sealed = Crypto::sealAESGCM(m_key, content);
    if (!sealed)
        return VaultError{VaultError::Code::sealFailed, {}};
    if (const std::optional<QString> failure = replaceFile(*file, *sealed, durability == Durability::synced))
        return VaultError{VaultError::Code::writeFailed, *failure};
    return Stored{vaultPath, Crypto::sha256Hex(content)};
}

Expected<void, VaultError> MediaVault::syncAll() const
{
    const int folder = ::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return VaultError{VaultError::Code::writeFailed, QString::fromLocal8Bit(std::strerror(errno))};
    const bool synced = ::syncfs(folder) == 0;
    const int error = errno;
    ::close(folder);
    if (!synced)
        return VaultError{VaultError::Code::writeFailed, QString::fromLocal8Bit(std::strerror(error))};
    return {};
}

Expected<QByteArray, VaultError> MediaVault::read(const QString &vaultPath) const
{
    const std::optional<QString> path = filePath(vaultPath);
    if (!path)
        return VaultError{VaultError::Code::badPath, vaultPath};
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return VaultError{VaultError::Code::readFailed, file.errorString()};
    const QByteArray sealed = file.readAll();
    if (sealed.size() < sealOverhead)
        return VaultError{VaultError::Code::tooShort, QStringLiteral("%1 bytes").arg(sealed.size())};
    std::optional<QByteArray> plain = Crypto::openAESGCM(m_key, sealed);
    if (!plain)
        return VaultError{VaultError::Code::notAuthentic, vaultPath};
    return *std::move(plain);
}

bool MediaVault::exists(const QString &vaultPath) const
{
    const std::optional<QString> path = filePath(vaultPath);
    return path && QFileInfo::exists(*path);
}

Expected<void, VaultError> MediaVault::remove(const QString &vaultPath) const
{
    const std::optional<QString> path = filePath(vaultPath);
    if (!path)
        return VaultError{VaultError::Code::badPath, vaultPath};
    QFile file(*path);
    if (file.exists() && !file.remove())
        return VaultError{VaultError::Code::removeFailed, file.errorString()};
    return {};
}

Expected<void, VaultError> MediaVault::removeProject(const QUuid &projectID) const
{
    QDir folder(QDir(m_root).filePath(uuidText(projectID)));
    if (!folder.exists() || !folder.removeRecursively())
        return VaultError{VaultError::Code::removeFailed, folder.path()};
    return {};
}
