#include "SecretServiceStore.h"

#include <QEventLoop>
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

} // namespace

Expected<void, SecureStore::KeychainError> SecretServiceStore::write(const QByteArray &data, const QString &service,
                                                                   const QString &account,
                                                                   const std::optional<QString> &)
{
    // The secret service keeps one item per service and account and replaces its secret.
    QKeychain::WritePasswordJob job(service);
    job.setKey(account);
    job.setBinaryData(data);
    const bool finished = runJob(job);
    if (finished && job.error() == QKeychain::NoError)
        return {};
    return errorOf(job, finished);
}

SecureStore::ReadResult SecretServiceStore::lookup(const QString &service, const QString &account)
{
    QKeychain::ReadPasswordJob job(service);
    job.setKey(account);
    const bool finished = runJob(job);
    if (!finished)
        return {ReadResult::Outcome::refused, {}};
    switch (job.error()) {
    case QKeychain::NoError:
        return {ReadResult::Outcome::found, job.binaryData()};
    case QKeychain::EntryNotFound:
        return {ReadResult::Outcome::missing, {}};
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
        return {ReadResult::Outcome::refused, {}};
    }
    return {ReadResult::Outcome::refused, {}};
}

Expected<void, SecureStore::KeychainError> SecretServiceStore::remove(const QString &service, const QString &account)
{
    QKeychain::DeletePasswordJob job(service);
    job.setKey(account);
    const bool finished = runJob(job);
    if (finished && (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound))
        return {};
    return errorOf(job, finished);
}
