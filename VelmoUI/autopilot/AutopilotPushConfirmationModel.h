#pragma once

#include "components/Confirmation.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppModel;
class AutopilotModel;

// The one question before a launch goes to App Store Connect. "Push everything" starts the push
// run on the launch's engine; the dialog does not wait for it.
class AutopilotPushConfirmationModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("app/AppModel.h")
    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY changed)
    Q_PROPERTY(QObject *pilot READ pilot WRITE setPilot NOTIFY changed)
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY changed)

public:
    explicit AutopilotPushConfirmationModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] QObject *pilot() const;
    void setPilot(QObject *pilot);

    [[nodiscard]] Confirmation confirmation() const;
    // Starts the push unless one is already under way.
    Q_INVOKABLE void push();

Q_SIGNALS:
    void changed();

private:
    QPointer<AppModel> m_app;
    QPointer<AutopilotModel> m_pilot;
};
