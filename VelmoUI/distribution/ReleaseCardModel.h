#pragma once

#include "app/FollowWhileShown.h"
#include "Writer.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;
class ProjectRecord;

// How the version being prepared goes live after approval and whether it rolls out in phases:
// "Save" stages both for the next apply. A live version's phased release is paused, resumed or
// completed in App Store Connect at once.
class ReleaseCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    // While false (its page hidden) saves are only noted; it catches up once active again.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(bool editable READ editable NOTIFY stateChanged)
    // 0 after approval, 1 manual, 2 scheduled.
    Q_PROPERTY(int type READ typeIndex WRITE setTypeIndex NOTIFY stateChanged)
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY stateChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY stateChanged)
    Q_PROPERTY(bool phasedOn READ phasedOn WRITE setPhasedOn NOTIFY stateChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(bool working READ working NOTIFY stateChanged)
    Q_PROPERTY(QString phasedState READ phasedStateOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(QString liveNote READ liveNote NOTIFY stateChanged)
    Q_PROPERTY(bool rollingOut READ rollingOut NOTIFY stateChanged)
    Q_PROPERTY(QString message READ messageOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorOrEmpty NOTIFY stateChanged)

public:
    explicit ReleaseCardModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] bool active() const { return m_shown.active(); }
    void setActive(bool active);

    [[nodiscard]] QString title() const;
    [[nodiscard]] bool editable() const;
    [[nodiscard]] Writer::ReleaseType type() const { return m_type; }
    void setType(Writer::ReleaseType type);
    [[nodiscard]] int typeIndex() const { return static_cast<int>(m_type); }
    void setTypeIndex(int index);
    [[nodiscard]] QDateTime date() const { return m_date; }
    void setDate(const QDateTime &date);
    [[nodiscard]] QString dateText() const;
    [[nodiscard]] bool phasedOn() const { return m_phasedOn; }
    void setPhasedOn(bool on);
    [[nodiscard]] std::optional<QString> phasedID() const { return m_phasedID; }
    [[nodiscard]] std::optional<QString> phasedState() const { return m_phasedState; }
    [[nodiscard]] QString phasedStateOrEmpty() const { return m_phasedState.value_or(QString()); }
    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] bool working() const { return m_working; }
    [[nodiscard]] QString liveNote() const;
    [[nodiscard]] bool rollingOut() const;
    [[nodiscard]] std::optional<QString> message() const { return m_message; }
    [[nodiscard]] QString messageOrEmpty() const { return m_message.value_or(QString()); }
    // An action's failure, else why the settings could not be read.
    [[nodiscard]] std::optional<QString> error() const { return m_error ? m_error : m_readFailure; }
    [[nodiscard]] QString errorOrEmpty() const { return error().value_or(QString()); }

    // The release summary the staged write's after text starts with.
    [[nodiscard]] static QString summary(Writer::ReleaseType type, const QDateTime &date);
    // ISO 8601 in UTC without fractions ("2025-06-01T16:30:00Z"), and its reading.
    [[nodiscard]] static QString isoText(const QDateTime &date);
    [[nodiscard]] static std::optional<QDateTime> parseIso(const QString &text);

    QCoro::Task<> load();
    Q_INVOKABLE void save();
    QCoro::Task<> setPhasedState(QString target);
    Q_INVOKABLE void pause() { setPhasedState(QStringLiteral("PAUSED")); }
    Q_INVOKABLE void resume() { setPhasedState(QStringLiteral("ACTIVE")); }
    Q_INVOKABLE void releaseToEveryone() { setPhasedState(QStringLiteral("COMPLETE")); }

Q_SIGNALS:
    void appChanged();
    void activeChanged();
    void stateChanged();

private:
    [[nodiscard]] ProjectRecord *project() const;
    void followVersion();
    // A save or project change: followed now, or noted for when the card is active again.
    void projectMayHaveChanged();

    QPointer<AppModel> m_app;
    FollowWhileShown m_shown;
    std::optional<QString> m_versionID;
    Writer::ReleaseType m_type = Writer::ReleaseType::afterApproval;
    QDateTime m_date;
    std::optional<QString> m_phasedID;
    bool m_phasedOn = false;
    std::optional<QString> m_phasedState;
    bool m_loaded = false;
    bool m_working = false;
    std::optional<QString> m_message;
    std::optional<QString> m_error;
    std::optional<QString> m_readFailure;
    quint64 m_loadGeneration = 0;
};
