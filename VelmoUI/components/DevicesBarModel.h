#pragma once

#include "components/DeviceChoiceList.h"

#include "Devices.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AppModel;
class ProjectRecord;
Q_MOC_INCLUDE("app/AppModel.h")
Q_MOC_INCLUDE("ProjectRecord.h")

// Which devices a project's app runs on and where that list came from, with the editor that lets
// the user set it. Two faces: the compact row while the list is known and not being edited, the
// editor card otherwise. Saving stores the user's choice, which wins over every other source.
class DevicesBarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(ProjectRecord *project READ project WRITE setProject NOTIFY projectChanged)
    // False without a store or a project: the bar draws nothing.
    Q_PROPERTY(bool shown READ shown NOTIFY facesChanged)
    Q_PROPERTY(bool editorShown READ editorShown NOTIFY facesChanged)

    // Compact row.
    Q_PROPERTY(QString runsOnText READ runsOnText CONSTANT)
    Q_PROPERTY(QStringList familyNames READ familyNames NOTIFY devicesChanged)
    Q_PROPERTY(QString sourceText READ sourceText NOTIFY devicesChanged)
    Q_PROPERTY(QString changeTitle READ changeTitle CONSTANT)

    // Editor card.
    Q_PROPERTY(QString title READ title NOTIFY devicesChanged)
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(DeviceChoiceList *choices READ choices CONSTANT)
    // Empty while nothing is ticked.
    Q_PROPERTY(QString needsText READ needsText NOTIFY pickedChanged)
    Q_PROPERTY(bool cancelShown READ editing NOTIFY facesChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY pickedChanged)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)
    Q_PROPERTY(QString saveTitle READ saveTitle CONSTANT)

public:
    explicit DevicesBarModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] ProjectRecord *project() const { return m_project; }
    void setProject(ProjectRecord *project);

    [[nodiscard]] bool shown() const;
    [[nodiscard]] bool editorShown() const;
    [[nodiscard]] bool editing() const { return m_editing; }
    [[nodiscard]] ProjectDevices devices() const { return m_devices; }

    [[nodiscard]] static QString runsOnText() { return QStringLiteral("Runs on"); }
    [[nodiscard]] QStringList familyNames() const;
    [[nodiscard]] QString sourceText() const;
    [[nodiscard]] static QString changeTitle() { return QStringLiteral("Change"); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] static QString explanation();
    [[nodiscard]] DeviceChoiceList *choices() { return &m_choices; }
    [[nodiscard]] QString needsText() const;
    [[nodiscard]] bool canSave() const { return !m_choices.picked().isEmpty(); }
    [[nodiscard]] static QString cancelTitle() { return QStringLiteral("Cancel"); }
    [[nodiscard]] static QString saveTitle() { return QStringLiteral("Save"); }

    // The editor card over the current list.
    Q_INVOKABLE void change();
    Q_INVOKABLE void toggle(int row);
    // Stores the ticked families, in the fixed family order, as the user's choice.
    Q_INVOKABLE void save();
    // Leaves the editor; nothing is stored.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void appChanged();
    void projectChanged();
    void facesChanged();
    void devicesChanged();
    void pickedChanged();

private:
    // Reads the list again; a card that comes into view starts from it.
    void refresh();
    void setEditing(bool editing);

    QPointer<AppModel> m_app;
    QPointer<ProjectRecord> m_project;
    QMetaObject::Connection m_storeWatch;
    ProjectDevices m_devices;
    QString m_name;
    bool m_editing = false;
    bool m_wasShown = false;
    bool m_editorWasShown = false;
    DeviceChoiceList m_choices;
};
