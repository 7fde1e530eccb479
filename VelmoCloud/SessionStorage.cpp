/*
 * Keeps session values by key in one of two places: the keychain variant forwards each call to the
 * secure store under its service name, the in-memory one works on a map behind a mutex. The
 * keychain is held by reference, so it must outlive the storage.
 */
#include "SessionStorage.h"

#include <QMutexLocker>

KeychainSessionStorage::KeychainSessionStorage(SecureStore &keychain, QString service)
    : m_keychain(keychain), m_service(std::move(service))
{
}

QCoro::Task<Expected<void, SecureStore::KeychainError>> KeychainSessionStorage::store(QString key, QByteArray value)
{
    // The copy is what gets moved away, so `m_service` stays filled for later calls.
    QString service = m_service;
    std::optional<QString> noLabel;
    co_return co_await m_keychain.write(std::move(value), std::move(service), std::move(key), std::move(noLabel));
}

QCoro::Task<std::optional<QByteArray>> KeychainSessionStorage::retrieve(QString key)
{
    QString service = m_service;
    co_return co_await m_keychain.read(std::move(service), std::move(key));
}

QCoro::Task<> KeychainSessionStorage::remove(QString key)
{
    QString service = m_service;
    // A missing item counts as removed; other refusals leave nothing to do here.
    (void)co_await m_keychain.remove(std::move(service), std::move(key));
}

QCoro::Task<Expected<void, SecureStore::KeychainError>> InMemorySessionStorage::store(QString key, QByteArray value)
{
    // Nothing is awaited under this lock, so the coroutine can't suspend while holding it. An
    // existing value for the key is replaced.
    const QMutexLocker locker(&m_lock);
    m_items.insert(key, value);
    co_return {};
}

QCoro::Task<std::optional<QByteArray>> InMemorySessionStorage::retrieve(QString key)
{
    const QMutexLocker locker(&m_lock);
    const auto found = m_items.constFind(key);
    if (found == m_items.constEnd())
        co_return std::nullopt;
    co_return *found;
}

QCoro::Task<> InMemorySessionStorage::remove(QString key)
{
    const QMutexLocker locker(&m_lock);
    m_items.remove(key);
    co_return;
}
