#pragma once

#include "app/AppModel.h"
#include "autopilot/AutopilotModel.h"

#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "ScreenshotRecord.h"
#include "VersionLocks.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>

#include <memory>

// Step bodies that answer from a script: a detail "<id> ok", a failure "<id> failed" (or the
// sentence in `failures`), nothing to do, or a wait until `release()`. The push's bodies are
// named "push:<id>". Every call is recorded.
class StepScript : public QObject
{
    Q_OBJECT

public:
    QStringList calls;
    QSet<QString> failing;
    QMap<QString, QString> failures;
    QSet<QString> nothingToDo;
    QSet<QString> holding;
    AutopilotModel *pilot = nullptr;

    AutopilotModel::Body body(const QString &id)
    {
        return [this, id]() -> QCoro::Task<AutopilotModel::StepResult> {
            calls.append(id);
            if (holding.contains(id))
                co_await qCoro(this, &StepScript::released);
            if (failing.contains(id))
                co_return Autopilot::Failure{failures.value(id, id + QStringLiteral(" failed"))};
            if (nothingToDo.contains(id))
                co_return std::optional<QString>();
            if (id == QLatin1String("session") && pilot) {
                AutopilotSettings settings = pilot->settings();
                settings.sessionID = QStringLiteral("ap-1");
                pilot->setSettings(settings);
            }
            co_return std::optional<QString>(id + QStringLiteral(" ok"));
        };
    }
    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();
};

// The sample project, open and linked, with a launch engine over scripted step bodies, and the
// guided launch's stage views shown by the screen rig as the sheet holds them.
struct AutopilotStagesFixture {
    inline static const QStringList buildIDs{QStringLiteral("version"),  QStringLiteral("session"),
                                             QStringLiteral("listing"),  QStringLiteral("keywords"),
                                             QStringLiteral("plan"),     QStringLiteral("shots"),
                                             QStringLiteral("audit")};
    inline static const QStringList pushIDs{QStringLiteral("version"), QStringLiteral("listing"),
                                            QStringLiteral("products"), QStringLiteral("age"),
                                            QStringLiteral("rights"),  QStringLiteral("countries"),
                                            QStringLiteral("release")};

    std::unique_ptr<ScreenRig> rig = std::make_unique<ScreenRig>();
    AppModel *app = nullptr;
    ProjectRecord *project = nullptr;
    StepScript script;
    std::unique_ptr<AutopilotModel> pilot;
    QList<QUrl> opened; // links handed to the browser

    bool seed()
    {
        AppModel::Services services = rig->services();
        services.openURL = [this](const QUrl &url) {
            opened.append(url);
            return true;
        };
        app = &rig->makeApp(Screen::audit, services);
        project = rig->openLinkedSample();
        if (!project)
            return false;
        makePilot();
        return true;
    }

    void makePilot()
    {
        AutopilotModel::Services services;
        services.store = &rig->store();
        QPointer<ProjectRecord> record = project;
        services.titleFacts = [record] {
            Autopilot::TitleFacts facts;
            if (record) {
                facts.hasUnpushedVersion = VersionLocks::hasUnpushedVersion(*record);
                facts.workingVersion = VersionLocks::workingVersion(*record);
            }
            return facts;
        };
        for (const QString &id : buildIDs)
            services.buildBodies.insert(id, script.body(id));
        for (const QString &id : pushIDs)
            services.pushBodies.insert(id, script.body(QStringLiteral("push:") + id));
        pilot = std::make_unique<AutopilotModel>(services, project);
        script.pilot = pilot.get();
    }

    // A stage view ("building", "pushing", "review", "done") in a window of that size.
    std::unique_ptr<QQuickView> show(const QString &kind, QSize size = {1100, 760},
                                     ScreenRig::Scheme scheme = ScreenRig::Scheme::light)
    {
        return rig->show(QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/AutopilotStage.qml")), size,
                         scheme, {{QStringLiteral("pilot"), QVariant::fromValue<QObject *>(pilot.get())},
                                  {QStringLiteral("kind"), kind}});
    }

    // The sample's own screenshots are local ones too: a test of the new ones starts without them.
    void clearScreenshots()
    {
        for (ScreenshotRecord *shot : project->screenshots())
            rig->store().deleteLocalScreenshot(shot, project);
        rig->store().save();
    }

    static QString text(QQuickView &view, const QString &objectName)
    {
        QQuickItem *item = ScreenRig::find(view, objectName);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    static bool shown(QQuickView &view, const QString &objectName) { return ScreenRig::find(view, objectName); }
};
