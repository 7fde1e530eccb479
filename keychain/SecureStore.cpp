#include "SecureStore.h"

#include <QEventLoop>
#include <QMutex>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

// Waits for a QtKeychain job on a local event loop so the store's operations stay synchronous.
// The secret service answers over D-Bus; a guard timer keeps a silent service from hanging us.
bool runJob(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    // Never fall back to a plain settings file: a secret is never written in the clear.
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(60'000);
    job.start();
    if (!finished)
        loop.exec();
    return finished;
}

SecureStore::KeychainError errorOf(const QKeychain::Job &job, bool finished)
{
    if (!finished)
        return {int(QKeychain::OtherError), QStringLiteral("The secret service did not answer.")};
    return {int(job.error()), job.errorString()};
}

class SystemSecureStore final : public SecureStore::Backend
{
public:
    std::optional<SecureStore::KeychainError> write(const QByteArray &data, const QString &service,
                                                    const QString &account, const std::optional<QString> &) override
    {
        // The secret service keeps one item per service and account and replaces its secret; QtKeychain
        // names items itself, so no label of ours reaches it.
        QKeychain::WritePasswordJob job(service);
        job.setKey(account);
        job.setBinaryData(data);
        const bool finished = runJob(job);
        if (finished && job.error() == QKeychain::NoError)
            return std::nullopt;
        return errorOf(job, finished);
    }

    SecureStore::ReadResult lookup(const QString &service, const QString &account) override
    {
        QKeychain::ReadPasswordJob job(service);
        job.setKey(account);
        const bool finished = runJob(job);
        if (!finished)
            return {SecureStore::ReadResult::Outcome::refused, {}};
        switch (job.error()) {
        case QKeychain::NoError:
            return {SecureStore::ReadResult::Outcome::found, job.binaryData()};
        case QKeychain::EntryNotFound:
            return {SecureStore::ReadResult::Outcome::missing, {}};
        case QKeychain::CouldNotDeleteEntry:
        case QKeychain::AccessDeniedByUser:
        case QKeychain::AccessDenied:
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
        case QKeychain::OtherError:
            return {SecureStore::ReadResult::Outcome::refused, {}};
        }
        return {SecureStore::ReadResult::Outcome::refused, {}};
    }

    std::optional<SecureStore::KeychainError> remove(const QString &service, const QString &account) override
    {
        QKeychain::DeletePasswordJob job(service);
        job.setKey(account);
        const bool finished = runJob(job);
        if (finished && (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound))
            return std::nullopt;
        return errorOf(job, finished);
    }
};

QMutex backendMutex;

std::shared_ptr<SecureStore::Backend> &backendSlot()
{
    static std::shared_ptr<SecureStore::Backend> backend;
    return backend;
}

std::shared_ptr<SecureStore::Backend> backend()
{
    QMutexLocker lock(&backendMutex);
    auto &slot = backendSlot();
    if (!slot)
        slot = std::make_shared<SystemSecureStore>();
    return slot;
}

} // namespace

namespace SecureStore {

std::optional<KeychainError> write(const QByteArray &data, const QString &service, const QString &account,
                                   const std::optional<QString> &label)
{
    return backend()->write(data, service, account, label);
}

std::optional<QByteArray> read(const QString &service, const QString &account, bool migrateLegacy)
{
    Q_UNUSED(migrateLegacy)
    const ReadResult result = lookup(service, account);
    if (result.outcome != ReadResult::Outcome::found)
        return std::nullopt;
    return result.data;
}

ReadResult lookup(const QString &service, const QString &account)
{
    return backend()->lookup(service, account);
}

std::optional<KeychainError> remove(const QString &service, const QString &account)
{
    return backend()->remove(service, account);
}

void setBackend(std::shared_ptr<Backend> replacement)
{
    QMutexLocker lock(&backendMutex);
    backendSlot() = std::move(replacement);
}

} // namespace SecureStore
