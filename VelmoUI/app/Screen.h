#pragma once

#include "listing/RawValue.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Sections {
Q_NAMESPACE
QML_ELEMENT

// The sections of the main window, in declaration order (not the sidebar's).
enum class Screen {
    home,
    audit,
    analytics,
    listing,
    productPages,
    screenshots,
    keywords,
    languages,
    inAppPurchases,
    similar,
    risk,
    code,
    distribution,
    testflight,
    preview,
    updates,
    history,
    settings,
};
Q_ENUM_NS(Screen)

// Beside the enumeration, so that argument-dependent lookup finds them from templates.
[[nodiscard]] QString rawValue(Screen screen);
[[nodiscard]] QString title(Screen screen);
// One Unicode scalar, no emoji selector.
[[nodiscard]] QString glyph(Screen screen);
// Every section but home and settings is about one app.
[[nodiscard]] bool needsApp(Screen screen);
// The section's page: its QML file under the module ("preview/Preview.qml"); empty while the
// section has no page of its own and shows the placeholder.
[[nodiscard]] QString page(Screen screen);
// The section's page in the module's resources; empty with `page`.
[[nodiscard]] QUrl pageUrl(Screen screen);
inline size_t qHash(Screen s, size_t seed = 0) noexcept { return ::qHash(static_cast<int>(s), seed); }

} // namespace Sections

using Screen = Sections::Screen;

template<>
[[nodiscard]] std::optional<Screen> fromRaw<Screen>(QStringView raw);
template<>
[[nodiscard]] const QList<Screen> &allCases<Screen>();

// One group of the sidebar; the first has no title.
struct ScreenGroup {
    std::optional<QString> title;
    QList<Screen> screens;

    friend bool operator==(const ScreenGroup &, const ScreenGroup &) = default;
};

// The five sidebar groups; home and settings stand outside them.
[[nodiscard]] const QList<ScreenGroup> &screenGroups();
// The section named after "-screen" at launch (its own short names, exact match), or none.
[[nodiscard]] std::optional<Screen> screenFromArgument(QStringView name);
// The start section from the launch arguments: the name after the first "-screen", else audit.
[[nodiscard]] Screen launchScreen(const QStringList &arguments);
