#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;

// One event row of the review alerts card.
struct ReviewEventRow {
    Q_GADGET
    QML_VALUE_TYPE(reviewEventRow)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString when MEMBER when CONSTANT)

public:
    QString title;
    QString when;
    friend bool operator==(const ReviewEventRow &, const ReviewEventRow &) = default;
};

// The review alerts card: switches App Store Connect's webhook to the backend on and off for the
// open app, asks for e-mail copies, and lists the app's latest review events. A switch-on that
// fails after its webhook was made removes that webhook again, so retries leave one behind; the
// switch shows what the backend holds after a partly failed switch-off.
class ReviewAlertsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("app/AppModel.h")

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY changed)
    Q_PROPERTY(bool switchEnabled READ switchEnabled NOTIFY changed)
    Q_PROPERTY(bool email READ email NOTIFY changed)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QList<ReviewEventRow> events READ events NOTIFY changed)

public:
    static constexpr int eventsShown = 4;
    static inline const QString webhookName = QStringLiteral("Velmo review alerts");

    explicit ReviewAlertsModel(QObject *parent = nullptr);
    explicit ReviewAlertsModel(AppModel *app, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] QString subtitle() const;
    // Off until the status has been read.
    [[nodiscard]] bool isEnabled() const { return m_enabled.value_or(false); }
    [[nodiscard]] std::optional<bool> enabledState() const { return m_enabled; }
    [[nodiscard]] bool switchEnabled() const { return m_enabled.has_value() && !m_busy; }
    [[nodiscard]] bool email() const { return m_email; }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    [[nodiscard]] QList<ReviewEventRow> events() const;

    Q_INVOKABLE void startSwitch(bool on) { setAlerts(on); }
    QCoro::Task<> setAlerts(bool on);
    Q_INVOKABLE void startEmail(bool on) { setEmail(on); }
    QCoro::Task<> setEmail(bool on);
    QCoro::Task<> loadStatus();

Q_SIGNALS:
    void appChanged();
    void changed();

private:
    void projectMayHaveChanged();

    QPointer<AppModel> m_app;
    QList<QMetaObject::Connection> m_links;
    QString m_projectID;
    std::optional<bool> m_enabled;
    bool m_email = true;
    bool m_busy = false;
    std::optional<QString> m_error;
    // A webhook made by a switch-on that failed later and could not be removed then.
    std::optional<QString> m_strayWebhook;
};
