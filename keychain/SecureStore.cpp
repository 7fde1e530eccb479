#include "SecureStore.h"

std::optional<QByteArray> SecureStore::read(const QString &service, const QString &account, bool migrateLegacy)
{
    Q_UNUSED(migrateLegacy)
    ReadResult result = lookup(service, account);
    if (result.outcome != ReadResult::Outcome::found)
        return std::nullopt;
    return std::move(result.data);
}
