#include "SessionStorage.h"

#include <QMutexLocker>

KeychainSessionStorage::KeychainSessionStorage(SecureStore &keychain, QString service)
    : m_keychain(keychain), m_service(std::move(service))
{
}

Expected<void, SecureStore::KeychainError> KeychainSessionStorage::store(const QString &key, const QByteArray &value)
{
    return m_keychain.write(value, m_service, key);
}

std::optional<QByteArray> KeychainSessionStorage::retrieve(const QString &key)
{
    return m_keychain.read(m_service, key, false);
}

void KeychainSessionStorage::remove(const QString &key)
{
    // A missing item counts as removed; other refusals leave nothing to do here.
    (void)m_keychain.remove(m_service, key);
}

Expected<void, SecureStore::KeychainError> InMemorySessionStorage::store(const QString &key, const QByteArray &value)
{
    const QMutexLocker locker(&m_lock);
    m_items.insert(key, value);
    return {};
}

std::optional<QByteArray> InMemorySessionStorage::retrieve(const QString &key)
{
    const QMutexLocker locker(&m_lock);
    const auto found = m_items.constFind(key);
    if (found == m_items.constEnd())
        return std::nullopt;
    return *found;
}

void InMemorySessionStorage::remove(const QString &key)
{
    const QMutexLocker locker(&m_lock);
    m_items.remove(key);
}
