#pragma once

#include "autopilot/AutopilotTodos.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AutopilotModel;

// The end of a guided launch: what only the developer can still do, worked out afresh from the
// open project whenever it changes, and a record of what the push sent.
class AutopilotDoneModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("app/AppModel.h")
    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY changed)
    Q_PROPERTY(QObject *pilot READ pilot WRITE setPilot NOTIFY changed)
    Q_PROPERTY(QList<Autopilot::Todo> todos READ todos NOTIFY changed)
    Q_PROPERTY(QStringList pushedLines READ pushedLines NOTIFY changed)

public:
    explicit AutopilotDoneModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] QObject *pilot() const;
    void setPilot(QObject *pilot);

    [[nodiscard]] QList<Autopilot::Todo> todos() const;
    // One line per push step: its title, and " · " and its detail when it has one.
    [[nodiscard]] QStringList pushedLines() const;

    // The to-do's action: the screen it shows (the sheet closes first, by its view).
    Q_INVOKABLE void runTodo(const QString &id);

Q_SIGNALS:
    void changed();

private:
    QPointer<AppModel> m_app;
    QPointer<AutopilotModel> m_pilot;
};
