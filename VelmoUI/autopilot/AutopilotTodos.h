#pragma once

#include "app/Screen.h"
#include "autopilot/AutopilotSettings.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;

namespace Autopilot {

// One thing only the developer can still do after a launch was pushed, and whether it is done.
// Computed from the open project each time; never stored.
struct Todo {
    Q_GADGET
    QML_VALUE_TYPE(autopilotTodo)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    Q_PROPERTY(bool done MEMBER done CONSTANT)
    Q_PROPERTY(QString actionLabel MEMBER actionLabel CONSTANT)
    Q_PROPERTY(QUrl link MEMBER link CONSTANT)
    Q_PROPERTY(bool hasLink READ hasLink CONSTANT)

public:
    QString id{}; // "build", "privacy", "agreement", "demo", "blockers", "submit"
    QString title{};
    QString detail{};
    bool done = false;
    // The row's button: its label (empty: no button), the screen it shows and, for the review
    // details, the listing section it opens at.
    QString actionLabel{};
    Sections::Screen screen = Sections::Screen::updates;
    QString listingFocus{};
    QUrl link{}; // the "Open ↗" page; empty: none

    [[nodiscard]] bool hasLink() const { return !link.isEmpty(); }
    bool operator==(const Todo &) const = default;
};

// The to-dos of the application's open project, in display order; none without an open listing
// or store.
[[nodiscard]] QList<Todo> todos(AppModel &app, const AutopilotSettings &settings);

// A page of the App Store Connect website, or an empty address when the path does not make a
// valid one.
[[nodiscard]] QUrl websitePage(const QString &path);

} // namespace Autopilot
