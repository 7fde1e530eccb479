/*
 * Declares the QML-facing model that takes an app and a version as inputs and offers two lists of
 * builds as output, in the same BuildRow type the builds card uses. The read-only properties share
 * the one `changed` signal, so a single emission makes QML read each of them again. Attaching is a
 * coroutine; its progress and outcome reach QML through `attaching` and `error`, not through a
 * return value.
 */
#pragma once

#include "release/BuildsCardModel.h"

#include "Writer.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The pointer members need no more than this declaration here; moc's generated code needs the
// complete type and gets it through Q_MOC_INCLUDE.
class AppModel;

// The build picker inside the checklist: the version's builds still processing and those ready to
// attach, listed again 60 seconds after each listing while it is shown. Failed listings are quiet.
class BuildPickerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("app/AppModel.h")

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString version READ version WRITE setVersion NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString checkedLine READ checkedLine NOTIFY changed)
    Q_PROPERTY(QString emptyLine READ emptyLine NOTIFY changed)
    Q_PROPERTY(QList<BuildRow> processing READ processing NOTIFY changed)
    Q_PROPERTY(QList<BuildRow> ready READ ready NOTIFY changed)
    Q_PROPERTY(bool attaching READ isAttaching NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    static constexpr double refreshSeconds = 60;

    explicit BuildPickerModel(QObject *parent = nullptr);
    BuildPickerModel(AppModel *app, QString version, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] QString version() const { return m_version; }
    void setVersion(const QString &version);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString checkedLine() const;
    [[nodiscard]] QString emptyLine() const;
    [[nodiscard]] QList<BuildRow> processing() const;
    [[nodiscard]] QList<BuildRow> ready() const;
    // Derived from m_working, so there is no separate flag to keep in step with it.
    [[nodiscard]] bool isAttaching() const { return m_working.has_value(); }
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }

    // Drops the returned task, because QML has no use for it.
    Q_INVOKABLE void startAttach(const QString &buildID) { attach(buildID); }
    // Takes the id by value: a coroutine parameter held by reference could dangle once the caller
    // has returned.
    QCoro::Task<> attach(QString buildID);

Q_SIGNALS:
    void appChanged();
    void changed();

private:
    [[nodiscard]] QList<Writer::BuildInfo> candidates() const;
    void restartWatch();
    QCoro::Task<> watch(int round);

    // A QPointer, so it turns null when the app model is destroyed first.
    QPointer<AppModel> m_app;
    QString m_version;
    int m_round = 0;
    QList<Writer::BuildInfo> m_builds;
    std::optional<QDateTime> m_checked;
    std::optional<QString> m_working;
    std::optional<QString> m_error;
};
