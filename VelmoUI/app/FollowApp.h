#pragma once

#include "app/AppModel.h"
#include "app/ConnectionLink.h"

#include <QMetaMethod>
#include <QObject>
#include <QPointer>

#include <initializer_list>

// Wires a screen model to the application model it shows: another project or listing calls
// `follow`; a change inside the project, or App Store Connect being connected or disconnected,
// emits `changed`. The connection is reached through its interface, so a stand-in without the
// signal is simply not followed.
template<typename Model>
void followApp(AppModel &app, Model *model, void (Model::*follow)(), void (Model::*changed)())
{
    QObject::connect(&app, &AppModel::projectChanged, model, follow);
    QObject::connect(&app, &AppModel::listingChanged, model, follow);
    QObject::connect(&app, &AppModel::projectDataChanged, model, changed);
    auto *connection = dynamic_cast<QObject *>(app.connection());
    if (!connection)
        return;
    const int index = connection->metaObject()->indexOfSignal("isConnectedChanged()");
    if (index >= 0)
        QObject::connect(connection, connection->metaObject()->method(index), model, QMetaMethod::fromSignal(changed));
}

// How a view model follows what its view hands it (the application, a launch's engine): drop the
// old source's connections, hold the new one, and tell `changed` whenever one of its signals fires.
// False when the source was already held, so the caller emits nothing.
template<typename Source, typename Receiver>
bool followSource(QPointer<Source> &held, Source *next, Receiver *receiver, void (Receiver::*changed)(),
                  std::initializer_list<void (Source::*)()> notifiers)
{
    if (held == next)
        return false;
    if (held)
        QObject::disconnect(held, nullptr, receiver, nullptr);
    held = next;
    if (next) {
        for (const auto notifier : notifiers)
            QObject::connect(next, notifier, receiver, changed);
    }
    return true;
}
