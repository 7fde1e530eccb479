#pragma once

#include "components/Confirmation.h"

#include "Writer.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AppModel;
class ASCClient;
class ProjectRecord;

// One row of the groups card.
struct BetaGroupRow {
    Q_GADGET
    QML_VALUE_TYPE(betaGroupRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)

public:
    QString id;
    QString name;
    QString subtitle;
    bool selected = false;
    friend bool operator==(const BetaGroupRow &, const BetaGroupRow &) = default;
};

// One tester of the selected group.
struct BetaTesterRow {
    Q_GADGET
    QML_VALUE_TYPE(betaTesterRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString email MEMBER email CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString stateText MEMBER stateText CONSTANT)

public:
    QString id;
    QString email;
    QString name;
    QString stateText;
    friend bool operator==(const BetaTesterRow &, const BetaTesterRow &) = default;
};

// One entry of the build picker.
struct BetaBuildOption {
    Q_GADGET
    QML_VALUE_TYPE(betaBuildOption)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)

public:
    QString id;
    QString label;
    friend bool operator==(const BetaBuildOption &, const BetaBuildOption &) = default;
};

// One group under "Groups with this build": whether it tests the chosen build, gets every build,
// or can be given it.
struct GroupBuildRow {
    Q_GADGET
    QML_VALUE_TYPE(groupBuildRow)
    Q_PROPERTY(QString groupID MEMBER groupID CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString ending MEMBER ending CONSTANT)
    Q_PROPERTY(bool canAdd MEMBER canAdd CONSTANT)

public:
    QString groupID;
    QString name;
    QString ending; // the label when it cannot be added
    bool canAdd = false;
    friend bool operator==(const GroupBuildRow &, const GroupBuildRow &) = default;
};

// The TestFlight screen of the open project: beta groups, the selected group's public link and
// testers, the app's processed builds with What to Test and Beta App Review, and the test
// information. Every change goes to App Store Connect at once; nothing is kept on this computer.
// A load or action keeps the project, group and build it started for: when the user has moved to
// another one meanwhile, its answer is dropped, so it can neither show nor be written to the wrong one.
class TestFlightModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY stateChanged)
    Q_PROPERTY(bool manages READ manages NOTIFY stateChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)

    Q_PROPERTY(QList<BetaGroupRow> groupRows READ groupRows NOTIFY stateChanged)
    Q_PROPERTY(QString newGroup READ newGroup WRITE setNewGroup NOTIFY stateChanged)
    Q_PROPERTY(bool newGroupInternal READ newGroupInternal WRITE setNewGroupInternal NOTIFY stateChanged)
    Q_PROPERTY(bool canCreateGroup READ canCreateGroup NOTIFY stateChanged)

    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY stateChanged)
    Q_PROPERTY(QString detailTitle READ detailTitle NOTIFY stateChanged)
    Q_PROPERTY(bool detailInternal READ detailInternal NOTIFY stateChanged)
    Q_PROPERTY(bool publicLinkEnabled READ publicLinkEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString publicLink READ publicLink NOTIFY stateChanged)
    Q_PROPERTY(QString linkLimit READ linkLimit WRITE setLinkLimit NOTIFY stateChanged)
    Q_PROPERTY(QList<BetaTesterRow> testerRows READ testerRows NOTIFY stateChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY stateChanged)
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY stateChanged)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY stateChanged)
    Q_PROPERTY(bool canInvite READ canInvite NOTIFY stateChanged)

    Q_PROPERTY(QStringList buildLabels READ buildLabels NOTIFY stateChanged)
    Q_PROPERTY(bool noBuilds READ noBuilds NOTIFY stateChanged)
    Q_PROPERTY(int buildIndex READ buildIndex NOTIFY stateChanged)
    Q_PROPERTY(bool hasSelectedBuild READ hasSelectedBuild NOTIFY stateChanged)
    Q_PROPERTY(QList<GroupBuildRow> groupBuildRows READ groupBuildRows NOTIFY stateChanged)
    Q_PROPERTY(QString whatToTest READ whatToTest WRITE setWhatToTest NOTIFY stateChanged)
    Q_PROPERTY(bool canSaveWhatToTest READ canSaveWhatToTest NOTIFY stateChanged)
    Q_PROPERTY(QString reviewText READ reviewText NOTIFY stateChanged)
    Q_PROPERTY(bool canSubmitForReview READ canSubmitForReview NOTIFY stateChanged)
    Q_PROPERTY(bool needsTestInfo READ needsTestInfo NOTIFY stateChanged)

    Q_PROPERTY(QString infoDescription READ infoDescription WRITE setInfoDescription NOTIFY stateChanged)
    Q_PROPERTY(QString feedbackEmail READ feedbackEmail WRITE setFeedbackEmail NOTIFY stateChanged)
    Q_PROPERTY(bool canSaveTestInfo READ canSaveTestInfo NOTIFY stateChanged)

    Q_PROPERTY(bool confirming READ confirming NOTIFY stateChanged)
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY stateChanged)

public:
    static constexpr int pickerLimit = 20;

    explicit TestFlightModel(QObject *parent = nullptr);
    ~TestFlightModel() override;

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] bool shown() const { return project() != nullptr; }
    [[nodiscard]] bool manages() const;
    [[nodiscard]] QString caption() const;
    [[nodiscard]] QString message() const { return m_message.value_or(QString()); }
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool busy() const { return m_running > 0; }
    [[nodiscard]] bool loaded() const { return m_loaded; }

    [[nodiscard]] const QList<BetaGroup> &groups() const { return m_groups; }
    [[nodiscard]] std::optional<QString> selectedGroup() const { return m_selectedGroup; }
    [[nodiscard]] const QList<BetaTester> &testers() const { return m_testers; }
    [[nodiscard]] const QList<Writer::BuildInfo> &builds() const { return m_builds; }
    [[nodiscard]] std::optional<QString> selectedBuild() const { return m_selectedBuild; }
    [[nodiscard]] const QHash<QString, QSet<QString>> &groupBuilds() const { return m_groupBuilds; }
    [[nodiscard]] std::optional<QString> whatToTestID() const { return m_whatToTestID; }
    [[nodiscard]] std::optional<QString> reviewState() const { return m_reviewState; }
    [[nodiscard]] std::optional<QString> infoID() const { return m_infoID; }

    [[nodiscard]] QList<BetaGroupRow> groupRows() const;
    [[nodiscard]] QString newGroup() const { return m_newGroup; }
    void setNewGroup(const QString &text);
    [[nodiscard]] bool newGroupInternal() const { return m_newGroupInternal; }
    void setNewGroupInternal(bool internal);
    [[nodiscard]] bool canCreateGroup() const;

    [[nodiscard]] bool hasDetail() const { return shownGroup().has_value(); }
    [[nodiscard]] QString detailTitle() const;
    [[nodiscard]] bool detailInternal() const;
    [[nodiscard]] bool publicLinkEnabled() const;
    [[nodiscard]] QString publicLink() const; // empty unless the link is on and known
    [[nodiscard]] QString linkLimit() const { return m_linkLimit; }
    void setLinkLimit(const QString &text);
    [[nodiscard]] QList<BetaTesterRow> testerRows() const;
    [[nodiscard]] QString email() const { return m_email; }
    void setEmail(const QString &text);
    [[nodiscard]] QString firstName() const { return m_firstName; }
    void setFirstName(const QString &text);
    [[nodiscard]] QString lastName() const { return m_lastName; }
    void setLastName(const QString &text);
    [[nodiscard]] bool canInvite() const;

    // Processed, unexpired builds in their loaded order.
    [[nodiscard]] QList<Writer::BuildInfo> listedBuilds() const;
    // The picker's entries: the first listed builds.
    [[nodiscard]] QList<BetaBuildOption> buildOptions() const;
    [[nodiscard]] QStringList buildLabels() const;
    [[nodiscard]] bool noBuilds() const { return listedBuilds().isEmpty(); }
    [[nodiscard]] int buildIndex() const; // -1 when the chosen build is not offered
    [[nodiscard]] bool hasSelectedBuild() const { return m_selectedBuild.has_value(); }
    [[nodiscard]] QList<GroupBuildRow> groupBuildRows() const;
    [[nodiscard]] QString whatToTest() const { return m_whatToTest; }
    void setWhatToTest(const QString &text);
    [[nodiscard]] bool canSaveWhatToTest() const { return m_selectedBuild && m_buildRead; }
    [[nodiscard]] QString reviewText() const;
    [[nodiscard]] bool canSubmitForReview() const;
    [[nodiscard]] bool needsTestInfo() const { return m_infoDescription.isEmpty() || m_feedbackEmail.isEmpty(); }

    [[nodiscard]] QString infoDescription() const { return m_infoDescription; }
    void setInfoDescription(const QString &text);
    [[nodiscard]] QString feedbackEmail() const { return m_feedbackEmail; }
    void setFeedbackEmail(const QString &text);
    [[nodiscard]] bool canSaveTestInfo() const;

    [[nodiscard]] bool confirming() const { return m_pending.has_value(); }
    [[nodiscard]] Confirmation confirmation() const;

    // "Internal · …" or "External · …" under a group's name.
    [[nodiscard]] static QString groupSubtitle(const BetaGroup &group);
    // An App Store Connect constant in words: "WAITING_FOR_REVIEW" reads "waiting for review".
    [[nodiscard]] static QString constantWords(const std::optional<QString> &constant);
    [[nodiscard]] static QString buildLabel(const Writer::BuildInfo &build);

    // The loads. Each needs the client; a load for an earlier project, group or build is dropped.
    // `readInfo` false keeps the typed test information (after a failed save).
    QCoro::Task<> load(bool readInfo = true);
    QCoro::Task<> loadTesters(QString groupID);
    // `readText` false keeps the typed What to Test (after a failed save).
    QCoro::Task<> loadBuild(QString buildID, bool readText = true);
    QCoro::Task<> loadGroupBuilds();
    QCoro::Task<> reloadGroups();

    // The actions, each with what it acts on captured when it starts.
    QCoro::Task<> createGroup(QString name, bool internal);
    QCoro::Task<> deleteGroup(BetaGroup group);
    QCoro::Task<> setPublicLink(BetaGroup group, bool enabled, std::optional<qint64> limit);
    QCoro::Task<> removeTester(BetaTester tester, BetaGroup group);
    QCoro::Task<> invite(BetaGroup group, QString email, QString firstName, QString lastName);
    QCoro::Task<> addBuild(BetaGroup group, QString buildID);
    QCoro::Task<> saveWhatToTest(QString buildID, std::optional<QString> localizationID, QString text);
    QCoro::Task<> submitForReview(QString buildID);
    QCoro::Task<> saveTestInfo(std::optional<QString> localizationID, QString description, QString feedbackEmail);

    Q_INVOKABLE void selectGroup(const QString &groupID);
    Q_INVOKABLE void startCreateGroup();
    Q_INVOKABLE void askDeleteGroup();
    Q_INVOKABLE void startSetPublicLink(bool enabled);
    Q_INVOKABLE void copyLink();
    Q_INVOKABLE void askRemoveTester(const QString &testerID);
    Q_INVOKABLE void startInvite();
    Q_INVOKABLE void chooseBuild(const QString &buildID);
    Q_INVOKABLE void chooseBuildAt(int index);
    Q_INVOKABLE void startAddBuild(const QString &groupID);
    Q_INVOKABLE void startSaveWhatToTest();
    Q_INVOKABLE void startSubmitForReview();
    Q_INVOKABLE void startSaveTestInfo();
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancelConfirmation();

Q_SIGNALS:
    void appChanged();
    void stateChanged();

private:
    enum class Ask { deleteGroup, removeTester };
    enum class ActOutcome { succeeded, failed, notSent, stale };
    struct Pending {
        Ask ask;
        BetaGroup group;
        BetaTester tester{};
    };
    [[nodiscard]] ProjectRecord *project() const;
    [[nodiscard]] std::unique_ptr<ASCClient> client() const;
    [[nodiscard]] std::optional<BetaGroup> group(const QString &id) const;
    [[nodiscard]] std::optional<BetaGroup> shownGroup() const;
    void followProject();
    void resetState();
    void selectBuild(const QString &buildID);
    using Call = std::function<QCoro::Task<ASCResult<void>>(Writer &)>;
    // The middle of every action: the call and then its sentence. Without a client nothing is sent
    // or shown. Answers false when the screen went or another project opened meanwhile.
    QCoro::Task<ActOutcome> act(Call call, QString done);

    QPointer<AppModel> m_app;
    QPointer<ProjectRecord> m_project;
    quint64 m_epoch = 0;

    QList<BetaGroup> m_groups;
    std::optional<QString> m_selectedGroup;
    QList<BetaTester> m_testers;
    QList<Writer::BuildInfo> m_builds;
    std::optional<QString> m_selectedBuild;
    QHash<QString, QSet<QString>> m_groupBuilds;
    QString m_whatToTest;
    std::optional<QString> m_whatToTestID;
    bool m_buildRead = false; // What to Test of the chosen build has been read
    std::optional<QString> m_reviewState;
    bool m_reviewRead = false;
    std::optional<QString> m_infoID;
    QString m_infoDescription;
    QString m_feedbackEmail;
    QString m_newGroup;
    bool m_newGroupInternal = false;
    QString m_email;
    QString m_firstName;
    QString m_lastName;
    QString m_linkLimit;
    int m_running = 0;
    bool m_loaded = false;
    std::optional<QString> m_message;
    std::optional<QString> m_error;
    std::optional<Pending> m_pending;
};
