#pragma once

#include "Expected.h"
#include "ListingFill.h"
#include "ProductPlan.h"
#include "autopilot/AutopilotSettings.h"
#include "autopilot/AutopilotSteps.h"

#include <QCoroTask>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AppModel;
class ProjectRecord;
class ProjectStore;

// The engine of one guided launch of one project: the stage the sheet shows, the stored launch
// settings, and the build and push runs as rows of steps. The project is fixed when the model is
// made: a run that outlives the sheet, or ends after another project was opened, still writes
// only into the project it started for.
class AutopilotModel : public QObject
{
    Q_OBJECT
    // For the sheet's views.
    QML_ELEMENT
    QML_UNCREATABLE("A launch belongs to the application's open project.")

public:
    // A step body's answer: its one-line detail (none: the step had nothing to do), or the sentence
    // it failed with.
    using StepResult = Expected<std::optional<QString>, Autopilot::Failure>;
    using Body = std::function<QCoro::Task<StepResult>()>;

    // What the runs need of the rest of the application; tests hand in fakes.
    struct Services {
        QPointer<ProjectStore> store;
        std::function<bool()> signedIn = [] { return true; };
        std::function<void()> showSignIn = [] {};
        std::function<Autopilot::TitleFacts()> titleFacts = [] { return Autopilot::TitleFacts{}; };
        // Why a push cannot start (no connection, no app id), or nothing.
        std::function<std::optional<QString>()> pushBlocker = [] { return std::optional<QString>(); };
        // Reads the project back from App Store Connect after a push.
        std::function<QCoro::Task<>()> reimport = []() -> QCoro::Task<> { co_return; };
        // By step id; a step with no body is skipped.
        QMap<QString, Body> buildBodies;
        QMap<QString, Body> pushBodies;
    };

    static inline const QString resumeFailedSentence =
        QStringLiteral("This launch couldn't be resumed: its saved progress can't be read. Start over to begin a new launch.");

    AutopilotModel(Services services, ProjectRecord *project, QObject *parent = nullptr);
    // The launch of the application's open project, with the steps that run against it.
    [[nodiscard]] static std::unique_ptr<AutopilotModel> forApp(AppModel &app);

    [[nodiscard]] Autopilot::Stage stage() const { return m_stage; }
    void setStage(Autopilot::Stage stage);
    [[nodiscard]] const AutopilotSettings &settings() const { return m_settings; }
    void setSettings(const AutopilotSettings &settings);
    [[nodiscard]] const QList<Autopilot::Step> &buildSteps() const { return m_buildSteps; }
    [[nodiscard]] const QList<Autopilot::Step> &pushSteps() const { return m_pushSteps; }
    [[nodiscard]] std::optional<QString> error() const { return m_error; }
    [[nodiscard]] QUuid projectID() const { return m_projectID; }

    // What the interview collected; the drafting steps read it.
    struct Interview {
        QMap<QString, QString> answers; // by question key: "what", "audience", "features"…
        QString story;                  // the app in the developer's own words
        bool byQuestions = false;
        QList<QImage> captures; // the app's screens, best first
        QMap<QString, QString> shotPrefs;
        QImage mascot;          // none when null
        QList<QImage> references;
        QImage purchaseCapture; // the purchase screen; none when null
    };
    [[nodiscard]] const Interview &interview() const { return m_interview; }
    void setInterview(const Interview &interview);
    // Fills what the interview has not answered from the project: its stored story, the
    // description, the code scan's facts, a friendly voice, and its own screens as captures.
    void prefillInterview(AppModel &app);

    // The assistant's last listing draft and product plan of this launch.
    [[nodiscard]] const std::optional<FillResult> &fill() const { return m_fill; }
    void setFill(const std::optional<FillResult> &fill);
    [[nodiscard]] const std::optional<PlanResult> &plan() const { return m_plan; }
    void setPlan(const std::optional<PlanResult> &plan);

    // The stored launch could not be read: its bytes stay untouched until the developer starts
    // over, and no run starts before that.
    [[nodiscard]] bool resumeFailed() const { return m_resumeFailed; }
    void startOver();

    [[nodiscard]] bool buildFailed() const;
    [[nodiscard]] bool pushFailed() const;

    // Writes the settings into the launch's project and saves the store.
    void saveSettings();

    // The build run: every build step in order, resuming after the steps finished earlier; stops at
    // the first failure, and moves to review once all have run.
    QCoro::Task<> build();
    // The push run: every push step; only a failed version step stops it. The launch is done only
    // when every step is done or skipped; a failed step stays to be tried again.
    QCoro::Task<> push();

    enum class Run { build, push };
    // Runs one step of a run's rows through its body, recording a finished build step in the
    // settings.
    QCoro::Task<> runStep(QString id, Run run, Body body);

Q_SIGNALS:
    void stageChanged();
    void settingsChanged();
    void buildStepsChanged();
    void pushStepsChanged();
    void errorChanged();
    void resumeFailedChanged();
    void interviewChanged();
    void fillChanged();
    void planChanged();

private:
    // The drafting steps and the push's listing and product steps, run against the application.
    static void addDraftBodies(AppModel &app, AutopilotModel &model);

    [[nodiscard]] ProjectRecord *project() const;
    void setError(const std::optional<QString> &error);
    [[nodiscard]] QList<Autopilot::Step> &rows(Run run) { return run == Run::build ? m_buildSteps : m_pushSteps; }
    void changeStep(Run run, qsizetype index, const Autopilot::Step &step);

    Services m_services;
    QUuid m_projectID;
    QPointer<ProjectRecord> m_project;
    Autopilot::Stage m_stage = Autopilot::Stage::intro;
    AutopilotSettings m_settings;
    QList<Autopilot::Step> m_buildSteps;
    QList<Autopilot::Step> m_pushSteps;
    std::optional<QString> m_error;
    bool m_resumeFailed = false;
    Interview m_interview;
    std::optional<FillResult> m_fill;
    std::optional<PlanResult> m_plan;
};

namespace Autopilot {
// A step body's two answers besides a plain success.
[[nodiscard]] inline AutopilotModel::StepResult failed(const QString &sentence) { return Failure{sentence}; }
[[nodiscard]] inline AutopilotModel::StepResult detail(const QString &text) { return std::optional<QString>(text); }
} // namespace Autopilot
