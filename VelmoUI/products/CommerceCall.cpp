/*
 * Hands product code a client together with the application's sleeper, and answers whether a key
 * is connected and which kind a product is.
 */
#include "products/CommerceCall.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"

namespace CommerceCalls {

std::optional<CommerceCall> call(const AppModel *app)
{
    ConnectionLink *connection = app ? app->connection() : nullptr;
    std::unique_ptr<ASCClient> client = connection ? connection->client() : nullptr;
    if (!client)
        return std::nullopt;
    // A client exists only when app was not null, so app can be dereferenced here without another
    // check.
    return CommerceCall{std::move(client), app->services().sleeper};
}

bool connected(const AppModel *app)
{
    return app && app->connection() && app->connection()->isConnected();
}

Writer::CommerceKind kind(const ImportedListing::CommerceItem &item)
{
    return item.kind == QLatin1String("AUTO_RENEWABLE") ? Writer::CommerceKind::subscription
                                                         : Writer::CommerceKind::inAppPurchase;
}

} // namespace CommerceCalls
