#pragma once

#include "app/AppModel.h"
#include "app/ConnectionLink.h"

#include <QMetaMethod>
#include <QObject>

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
