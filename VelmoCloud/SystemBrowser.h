#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>

// Opens an address in the user's web browser through the desktop's opener. Qt's own opening
// reports success as soon as the opener starts, though the opener may then find no browser and
// end with a failure (xdg-open without a desktop environment on a computer with none installed).
namespace SystemBrowser {

// False when the opener can't start, or ends within `grace` with a failure. True when it ends well,
// or still runs by then (it may run as long as the browser it started).
[[nodiscard]] QCoro::Task<bool> open(QUrl address, QString opener = QStringLiteral("xdg-open"),
                                     std::chrono::milliseconds grace = std::chrono::seconds(3));

} // namespace SystemBrowser
