#pragma once

#include "components/Confirmation.h"

#include "ImportedListing.h"
#include "Writer.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;
class ConnectionModel;
class ProjectRecord;

// One labelled step of the setup sheet's indicator.
struct SetupStepItem {
    Q_GADGET
    QML_VALUE_TYPE(setupStepItem)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    // "✓" before the current step, else the position plus one.
    Q_PROPERTY(QString mark MEMBER mark CONSTANT)
    // Up to and including the current step.
    Q_PROPERTY(bool reached MEMBER reached CONSTANT)
    Q_PROPERTY(bool current MEMBER current CONSTANT)

public:
    QString label;
    QString mark;
    bool reached = false;
    bool current = false;

    friend bool operator==(const SetupStepItem &, const SetupStepItem &) = default;
};

// One numbered instruction of the create step; `text` is rich text.
struct SetupInstruction {
    Q_GADGET
    QML_VALUE_TYPE(setupInstruction)
    Q_PROPERTY(int number MEMBER number CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(bool hasCopy MEMBER hasCopy CONSTANT)
    Q_PROPERTY(QString copyValue MEMBER copyValue CONSTANT)
    Q_PROPERTY(QString copyTitle MEMBER copyTitle CONSTANT)

public:
    int number = 0;
    QString text;
    bool hasCopy = false;
    QString copyValue;
    QString copyTitle;

    friend bool operator==(const SetupInstruction &, const SetupInstruction &) = default;
};

// The new-app setup sheet: takes a project that exists only on this computer to one linked to a
// new App Store Connect app in five steps: choose the bundle identifier, register it with Apple
// (the one write, after a confirmation), create the app by hand in the browser, find it and link
// it, done. The identifier is used with its surrounding spaces and tabs trimmed, as it is
// checked; the field keeps what was typed. Calls that outlive the sheet still finish their
// writes: a registration stores the identifier in the project, a link links it.
class AppStoreSetupSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(ProjectRecord *project READ project NOTIFY appChanged)
    // `bundle` 0, `register` 1, `create` 2, `link` 3, `done` 4.
    Q_PROPERTY(int step READ stepIndex NOTIFY changed)
    Q_PROPERTY(QString stepTitle READ stepTitle NOTIFY changed)
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY appChanged)
    Q_PROPERTY(QList<SetupStepItem> indicator READ indicator NOTIFY changed)
    Q_PROPERTY(QString company READ company WRITE setCompany NOTIFY changed)
    Q_PROPERTY(QString bundleID READ bundleID WRITE editBundleID NOTIFY changed)
    Q_PROPERTY(bool edited READ edited NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(QString error READ errorOrEmpty NOTIFY changed)
    // The key is saved and connected: the bundle step shows its form, else the connect note.
    Q_PROPERTY(bool connected READ connected NOTIFY appChanged)
    Q_PROPERTY(QString codeLine READ codeLine NOTIFY appChanged)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(bool statusIsProblem READ statusIsProblem NOTIFY changed)
    Q_PROPERTY(QString checkTitle READ checkTitle NOTIFY changed)
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY changed)
    Q_PROPERTY(bool alreadyInTeam READ alreadyInTeam NOTIFY changed)
    Q_PROPERTY(QString registerNote READ registerNote NOTIFY changed)
    Q_PROPERTY(QString registerTitle READ registerTitle NOTIFY changed)
    Q_PROPERTY(bool confirmRegister READ confirmRegister NOTIFY changed)
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY changed)
    Q_PROPERTY(QList<SetupInstruction> instructions READ instructions NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY appChanged)
    Q_PROPERTY(QString findTitle READ findTitle NOTIFY changed)
    Q_PROPERTY(bool hasFound READ hasFound NOTIFY changed)
    Q_PROPERTY(QString linkNote READ linkNote NOTIFY changed)
    Q_PROPERTY(QString linkTitle READ linkTitle NOTIFY changed)
    Q_PROPERTY(QString doneNote READ doneNote NOTIFY changed)

public:
    enum class Step { bundle = 0, registerID = 1, create = 2, link = 3, done = 4 };
    // Waits between the lookups of a new app, and how many come after the first.
    static constexpr double findWaitSeconds = 4.0;
    static constexpr int findRetries = 3;

    explicit AppStoreSetupSheetModel(QObject *parent = nullptr);
    // `project`: none takes the application's open project.
    explicit AppStoreSetupSheetModel(AppModel *app, ProjectRecord *project = nullptr, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] ProjectRecord *project() const { return m_project; }

    [[nodiscard]] Step step() const { return m_step; }
    [[nodiscard]] int stepIndex() const { return int(m_step); }
    [[nodiscard]] QString stepTitle() const;
    [[nodiscard]] QString eyebrow() const;
    [[nodiscard]] QList<SetupStepItem> indicator() const;
    [[nodiscard]] QString company() const { return m_company; }
    // A change of company moves the suggestion until the identifier was edited.
    void setCompany(const QString &company);
    [[nodiscard]] QString bundleID() const { return m_bundleID; }
    // Typing into the identifier field; from then on the suggestion stays put.
    void editBundleID(const QString &text);
    // The identifier as it is checked, looked up, registered, stored and searched for.
    [[nodiscard]] QString trimmedBundleID() const;
    [[nodiscard]] bool edited() const { return m_edited; }
    [[nodiscard]] bool working() const { return m_working; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorOrEmpty() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool connected() const;
    [[nodiscard]] QString codeLine() const;
    [[nodiscard]] QString statusLine() const;
    [[nodiscard]] bool statusIsProblem() const;
    [[nodiscard]] QString checkTitle() const;
    [[nodiscard]] bool canCheck() const;
    [[nodiscard]] bool alreadyInTeam() const { return m_alreadyInTeam; }
    [[nodiscard]] const std::optional<RegisteredBundleID> &registered() const { return m_registered; }
    [[nodiscard]] QString registerNote() const;
    [[nodiscard]] QString registerTitle() const;
    [[nodiscard]] bool confirmRegister() const { return m_confirmRegister; }
    [[nodiscard]] Confirmation confirmation() const;
    [[nodiscard]] QList<SetupInstruction> instructions() const;
    [[nodiscard]] QString hint() const;
    [[nodiscard]] QString findTitle() const;
    [[nodiscard]] bool hasFound() const { return m_found.has_value(); }
    [[nodiscard]] const std::optional<ImportedListing::App> &found() const { return m_found; }
    [[nodiscard]] QString linkNote() const;
    [[nodiscard]] QString linkTitle() const;
    [[nodiscard]] QString doneNote() const;
    [[nodiscard]] const std::optional<QString> &copied() const { return m_copied; }

    // Derived values the steps show.
    [[nodiscard]] QString appName() const;
    [[nodiscard]] QString platform() const;
    [[nodiscard]] static QString platformLabel(const QString &platform);
    [[nodiscard]] QString primaryLanguage() const;
    [[nodiscard]] QString sku() const;

    // Fills the company and the suggestion when the sheet is shown.
    void guessCompany();
    // The company part of a copyright line: what follows its marks and year.
    [[nodiscard]] static QString companyFromCopyright(const QString &copyright);
    [[nodiscard]] static bool isPublicMailDomain(const QString &domain);

    QCoro::Task<> checkWithApple();
    QCoro::Task<> registerIdentifier();
    QCoro::Task<> findCreatedApp();
    QCoro::Task<> linkFoundApp();

    Q_INVOKABLE void startCheck() { checkWithApple(); }
    Q_INVOKABLE void askToRegister();
    Q_INVOKABLE void confirmRegistration();
    Q_INVOKABLE void cancelRegistration();
    Q_INVOKABLE void back();
    Q_INVOKABLE void continueToCreate();
    Q_INVOKABLE void copyToPasteboard(const QString &value);
    Q_INVOKABLE void startFind() { findCreatedApp(); }
    Q_INVOKABLE void startLink() { linkFoundApp(); }
    Q_INVOKABLE void openAppStoreConnect();
    Q_INVOKABLE void openGuide();
    Q_INVOKABLE void close();
    // Shows the connect panel over the sheet, which stays beneath it.
    Q_INVOKABLE void connectFirst();
    // Closes the sheet and opens Preview and apply.
    Q_INVOKABLE void reviewFirstVersion();

Q_SIGNALS:
    void appChanged();
    // Any state of the sheet changed; every text follows.
    void changed();

private:
    [[nodiscard]] ConnectionModel *connection() const;
    void setStep(Step step);
    void setWorking(bool working);
    void setError(std::optional<QString> error);
    void suggest();

    QPointer<AppModel> m_app;
    QPointer<ProjectRecord> m_project;
    Step m_step = Step::bundle;
    QString m_company;
    QString m_bundleID;
    bool m_edited = false;
    bool m_working = false;
    std::optional<QString> m_error;
    std::optional<RegisteredBundleID> m_registered;
    bool m_alreadyInTeam = false;
    bool m_confirmRegister = false;
    std::optional<ImportedListing::App> m_found;
    std::optional<QString> m_copied;
};
