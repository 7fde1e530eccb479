#include "InMemorySecureStore.h"

QCoro::Task<Expected<void, SecureStore::KeychainError>> InMemorySecureStore::write(QByteArray data, QString service,
                                                                                 QString account,
                                                                                 std::optional<QString> label)
{
    co_return writeNow(data, service, account, label);
}

QCoro::Task<SecureStore::ReadResult> InMemorySecureStore::lookup(QString service, QString account)
{
    co_return lookupNow(service, account);
}

QCoro::Task<Expected<void, SecureStore::KeychainError>> InMemorySecureStore::remove(QString service, QString account)
{
    co_return removeNow(service, account);
}

Expected<void, SecureStore::KeychainError> InMemorySecureStore::writeNow(const QByteArray &data, const QString &service,
                                                                       const QString &account,
                                                                       const std::optional<QString> &label)
{
    QMutexLocker lock(&m_mutex);
    if (m_refusal)
        return KeychainError{*m_refusal, QStringLiteral("refused")};
    const auto key = qMakePair(service, account);
    auto it = m_items.find(key);
    if (it != m_items.end())
        it->data = data;
    else
        m_items.insert(key, Item{data, label});
    return {};
}

SecureStore::ReadResult InMemorySecureStore::lookupNow(const QString &service, const QString &account) const
{
    QMutexLocker lock(&m_mutex);
    if (m_refusal)
        return {ReadResult::Outcome::refused, {}};
    const auto it = m_items.constFind(qMakePair(service, account));
    if (it == m_items.constEnd())
        return {ReadResult::Outcome::missing, {}};
    return {ReadResult::Outcome::found, it->data};
}

Expected<void, SecureStore::KeychainError> InMemorySecureStore::removeNow(const QString &service, const QString &account)
{
    QMutexLocker lock(&m_mutex);
    if (m_refusal)
        return KeychainError{*m_refusal, QStringLiteral("refused")};
    m_items.remove(qMakePair(service, account));
    return {};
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
