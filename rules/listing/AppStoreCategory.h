#pragma once

#include <QStringList>

namespace AppStoreCategory {

// Display names offered when a category is picked, in the store's own order.
[[nodiscard]] const QStringList &all();

} // namespace AppStoreCategory
