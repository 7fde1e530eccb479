#pragma once

#include "SecureStore.h"

#include <QMap>
#include <QMutex>
#include <QPair>

// A keychain in memory, with the same add-or-update rule as the real one. For tests.
class InMemorySecureStore final : public SecureStore
{
public:
    struct Item {
        QByteArray data;
        std::optional<QString> label;
    };

    [[nodiscard]] Expected<void, KeychainError> write(const QByteArray &data, const QString &service,
                                                    const QString &account,
                                                    const std::optional<QString> &label = std::nullopt) override;
    [[nodiscard]] ReadResult lookup(const QString &service, const QString &account) override;
    [[nodiscard]] Expected<void, KeychainError> remove(const QString &service, const QString &account) override;

    [[nodiscard]] std::optional<Item> item(const QString &service, const QString &account) const;
    [[nodiscard]] int count() const;
    // While set, every operation fails with this status (a locked or refusing keychain).
    void setRefusal(std::optional<int> status);

private:
    mutable QMutex m_mutex;
    QMap<QPair<QString, QString>, Item> m_items;
    std::optional<int> m_refusal;
};
