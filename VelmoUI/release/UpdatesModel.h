#pragma once

#include "Expected.h"
#include "Writer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AppModel;
class ASCClient;
class ProjectRecord;

// The updates screen: the open project's versions and builds. Plans the next version on this
// computer, pushes, renumbers, cancels its review, releases it, and lists and attaches builds.
// Each operation that calls App Store Connect returns the sentence to show, or none on success.
// A step keeps going when the page is left: only the application model is used after a wait,
// and it holds the steps under way, so a second start of the same step is refused meanwhile.
class UpdatesModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)

public:
    explicit UpdatesModel(QObject *parent = nullptr);
    explicit UpdatesModel(AppModel *app, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    // Plans the next version on this computer, keeping the listing as it is live.
    [[nodiscard]] std::optional<QString> startVersion(const QString &version);
    // The same for any model of the application (the assistant's parked option starts one).
    [[nodiscard]] static std::optional<QString> startVersion(AppModel &app, const QString &version);
    QCoro::Task<std::optional<QString>> pushPlannedVersion();
    // Without `keepDrafts` every waiting change is discarded too.
    void discardPlannedVersion(bool keepDrafts);
    QCoro::Task<std::optional<QString>> renumberVersion(QString version);
    QCoro::Task<std::optional<QString>> cancelReview();
    QCoro::Task<std::optional<QString>> releaseVersion();
    // The version of the newest "live" snapshot.
    [[nodiscard]] std::optional<QString> liveVersion() const;

    // The failure of a build list.
    struct VersionError {
        QString message;
        bool operator==(const VersionError &) const = default;
    };
    // The valid builds of the project's version and platform, newest first.
    QCoro::Task<Expected<QList<Writer::Build>, VersionError>> buildsForVersion();
    // The app's recent builds, newest first.
    QCoro::Task<Expected<QList<Writer::BuildInfo>, VersionError>> recentBuilds();
    QCoro::Task<std::optional<QString>> attachBuild(Writer::BuildInfo build);

Q_SIGNALS:
    void appChanged();

private:
    // What an operation that calls App Store Connect acts on: the open project, holding the ids the
    // operation needs, and a client for the saved key. None is the "connect first" case.
    struct ASCCall {
        QPointer<AppModel> app;
        QPointer<ProjectRecord> project;
        std::unique_ptr<ASCClient> client;
    };
    [[nodiscard]] std::optional<ASCCall> ascCall(bool needsAppID, bool needsVersionID) const;
    // App Store Connect's refusal of the step, or none when it accepted it.
    using VersionStepSend = std::function<QCoro::Task<std::optional<QString>>(Writer &, QPointer<ProjectRecord>)>;
    // One version step: refused while the same step of the project runs; once App Store Connect
    // accepts it, `accepted` updates the project and the app is read again.
    static QCoro::Task<std::optional<QString>> runVersionStep(const char *operation, ASCCall call, VersionStepSend send,
                                                              std::function<void(AppModel &, ProjectRecord *)> accepted);
    static void recordVersionStep(AppModel &app, ProjectRecord *project, const QString &field, const QString &before,
                                  const QString &after, const QString &note);

    QPointer<AppModel> m_app;
};
