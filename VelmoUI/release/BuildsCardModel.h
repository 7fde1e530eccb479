/*
 * Declares the row type shared by the builds card and the build picker, and the card's model. The
 * model keeps the raw builds and makes rows from them on request, so a row is a snapshot that
 * never needs updating in place. Its state properties share the `changed` signal, while
 * `appChanged` covers the app alone. The two start methods are the QML entrances to the coroutines
 * and drop their tasks, so QML follows progress through the properties.
 */
#pragma once

#include "Writer.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;
class ProjectRecord;
class Sleeper;

// One row of the builds card or the build picker.
struct BuildRow {
    // A gadget is a plain value without identity or signals: QML sees a new state only when it
    // reads the list again.
    Q_GADGET
    QML_VALUE_TYPE(buildRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    // "1.4.0 (37)"
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString uploaded MEMBER uploaded CONSTANT)
    Q_PROPERTY(QString badge MEMBER badge CONSTANT)
    // The theme role of the badge's colour.
    Q_PROPERTY(QString badgeRole MEMBER badgeRole CONSTANT)
    Q_PROPERTY(bool attachable MEMBER attachable CONSTANT)
    Q_PROPERTY(bool processing MEMBER processing CONSTANT)
    Q_PROPERTY(QString attachTitle MEMBER attachTitle CONSTANT)

public:
    QString id{};
    QString title{};
    QString uploaded{};
    QString badge{};
    QString badgeRole{};
    bool attachable = false;
    // Stays false unless the code building the row sets it, as the builds card does not.
    bool processing = false;
    QString attachTitle{};
    friend bool operator==(const BuildRow &, const BuildRow &) = default;
};

// The builds card: the app's uploaded builds with their processing and usage states, and the
// attach button of a processed build of the version being prepared.
class BuildsCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("app/AppModel.h")

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool listed READ isListed NOTIFY changed)
    Q_PROPERTY(QList<BuildRow> rows READ rows NOTIFY changed)
    Q_PROPERTY(QString emptyLine READ emptyLine NOTIFY changed)
    Q_PROPERTY(QString reloadTitle READ reloadTitle NOTIFY changed)
    Q_PROPERTY(bool attaching READ isAttaching NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    // Limits what rows() returns, not what is kept: with 20 builds listed, 15 become rows and
    // attach can still find the other five.
    static constexpr int rowsShown = 15;

    explicit BuildsCardModel(QObject *parent = nullptr);
    explicit BuildsCardModel(AppModel *app, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] bool isShown() const;
    [[nodiscard]] bool isLoading() const { return m_loading; }
    // True after the first successful listing, even one with no builds.
    [[nodiscard]] bool isListed() const { return m_builds.has_value(); }
    [[nodiscard]] QList<BuildRow> rows() const;
    [[nodiscard]] QString emptyLine() const;
    [[nodiscard]] QString reloadTitle() const;
    [[nodiscard]] bool isAttaching() const { return m_working.has_value(); }
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }

    Q_INVOKABLE void startLoad() { load(); }
    QCoro::Task<> load();
    Q_INVOKABLE void startAttach(const QString &buildID) { attach(buildID); }
    // The id is taken by value so it outlives the caller's string across suspensions.
    QCoro::Task<> attach(QString buildID);

Q_SIGNALS:
    void appChanged();
    void changed();

private:
    [[nodiscard]] ProjectRecord *project() const;
    void projectMayHaveChanged();

    QPointer<AppModel> m_app;
    // Kept so that setApp can cut exactly these connections when the app changes.
    QList<QMetaObject::Connection> m_links;
    // Id of the project last seen, empty for none; compared to tell a project switch from a mere
    // refresh.
    QString m_projectID;
    // Unset before the first successful listing, empty when that listing found none.
    std::optional<QList<Writer::BuildInfo>> m_builds;
    bool m_loading = false;
    // Id of the build being attached; being set is also what marks the model as attaching.
    std::optional<QString> m_working;
    std::optional<QString> m_error;
};
