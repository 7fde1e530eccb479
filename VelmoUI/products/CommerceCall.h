#pragma once

#include "ASCClient.h"
#include "ImportedListing.h"
#include "Writer.h"

#include <QString>

#include <memory>
#include <optional>

class AppModel;
class Sleeper;

// What a product operation calls App Store Connect through: a client of the saved key, and the
// application's sleeper for the writer's waits.
struct CommerceCall {
    std::unique_ptr<ASCClient> client;
    Sleeper *sleeper = nullptr;
};

namespace CommerceCalls {

// None without a connection or a saved key.
[[nodiscard]] std::optional<CommerceCall> call(const AppModel *app);
// A key is connected: what enables the buttons that reach App Store Connect.
[[nodiscard]] bool connected(const AppModel *app);
// What a price or availability editor says when it has no writer.
[[nodiscard]] inline QString connectFirst() { return QStringLiteral("Connect App Store Connect first."); }
// Only an auto-renewable subscription is one; every other product is an in-app purchase.
[[nodiscard]] Writer::CommerceKind kind(const ImportedListing::CommerceItem &item);

} // namespace CommerceCalls
