#pragma once

#include "app/AppModel.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

// The one application model as the QML singleton `App`. The composition root builds the model and
// sets `instance` before the first view loads; the engine never owns it.
struct AppSingleton {
    Q_GADGET
    QML_FOREIGN(AppModel)
    QML_SINGLETON
    QML_NAMED_ELEMENT(App)

public:
    inline static AppModel *instance = nullptr;

    static AppModel *create(QQmlEngine *, QJSEngine *)
    {
        Q_ASSERT(instance);
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        return instance;
    }
};
