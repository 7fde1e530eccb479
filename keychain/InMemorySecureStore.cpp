#include "InMemorySecureStore.h"

std::optional<SecureStore::KeychainError> InMemorySecureStore::write(const QByteArray &data, const QString &service,
                                                                     const QString &account,
                                                                     const std::optional<QString> &label)
{
    QMutexLocker lock(&m_mutex);
    if (m_refusal)
        return SecureStore::KeychainError{*m_refusal, QStringLiteral("refused")};
    const auto key = qMakePair(service, account);
    auto it = m_items.find(key);
    if (it != m_items.end())
        it->data = data;
    else
        m_items.insert(key, Item{data, label});
    return std::nullopt;
}

SecureStore::ReadResult InMemorySecureStore::lookup(const QString &service, const QString &account)
{
    QMutexLocker lock(&m_mutex);
    if (m_refusal)
        return {SecureStore::ReadResult::Outcome::refused, {}};
    const auto it = m_items.constFind(qMakePair(service, account));
    if (it == m_items.constEnd())
        return {SecureStore::ReadResult::Outcome::missing, {}};
    return {SecureStore::ReadResult::Outcome::found, it->data};
}

std::optional<SecureStore::KeychainError> InMemorySecureStore::remove(const QString &service, const QString &account)
{
    QMutexLocker lock(&m_mutex);
    if (m_refusal)
        return SecureStore::KeychainError{*m_refusal, QStringLiteral("refused")};
    m_items.remove(qMakePair(service, account));
    return std::nullopt;
}

std::optional<InMemorySecureStore::Item> InMemorySecureStore::item(const QString &service, const QString &account) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_items.constFind(qMakePair(service, account));
    if (it == m_items.constEnd())
        return std::nullopt;
    return *it;
}

int InMemorySecureStore::count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_items.size());
}

void InMemorySecureStore::setRefusal(std::optional<int> status)
{
    QMutexLocker lock(&m_mutex);
    m_refusal = status;
}
