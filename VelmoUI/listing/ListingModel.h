#pragma once

#include "app/Screen.h"
#include "listing/ListingRow.h"
#include "listing/ListingRows.h"

#include "ASCClient.h"
#include "Expected.h"
#include "FieldScoring.h"
#include "NobiAppContext.h"
#include "NobiError.h"
#include "PendingChange.h"
#include "audit/Finding.h"
#include "audit/URLHealth.h"
#include "listing/ListingFieldKey.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AppModel;
class AssistantLink;
class ProjectRecord;
class ProjectStore;

// The open project's listing in one locale as six cards of rows, rebuilt from the store whenever
// it saves, the locale changes, a link check lands or the audit findings change. It keeps no copy
// of the listing and writes nothing to it: the field editors edit through the store. Besides the
// cards it runs the link checks, builds the assistant's app context, runs the two field-help
// tasks and sums up the store-facing changes of the coming version.
//
// The application model creates one per opened project and sets its actions; a model made only to
// read statuses keeps the do-nothing defaults. Main thread only.
class ListingModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application model creates the listing model of the open project.")

    Q_PROPERTY(QList<ListingGroup> groups READ groups NOTIFY groupsChanged)
    Q_PROPERTY(QStringList localeCodes READ localeCodes NOTIFY groupsChanged)
    Q_PROPERTY(QString localeCode READ localeCode WRITE setLocaleCode NOTIFY localeCodeChanged)
    Q_PROPERTY(QStringList checkingURLs READ checkingURLList NOTIFY checkingURLsChanged)
    // The row of the finding being fixed; empty while none is.
    Q_PROPERTY(QString fixingRow READ fixingRow NOTIFY fixingChanged)
    // Unset for a listing made only to read statuses; the editors' send footer needs it.
    Q_PROPERTY(AppModel *appModel READ appModel NOTIFY appModelChanged)
    Q_MOC_INCLUDE("app/AppModel.h")

public:
    // The audit finding being fixed here: the row it targets, the finding, and whether the field
    // editor asks the assistant for suggestions at once.
    struct Fixing {
        QString rowID;
        Finding finding;
        bool withAssistant = false;

        friend bool operator==(const Fixing &, const Fixing &) = default;
    };

    // Checks one link; none when the check was stopped.
    using LinkChecker = std::function<QCoro::Task<std::optional<URLHealth>>(QString)>;
    // None when the answer came after its project stopped being the open one: it is dropped.
    template<typename Result>
    using TaskResult = std::optional<Expected<Result, NobiError>>;

    // `assistant` is null when the cloud is not configured. The project must stay in the store
    // for the model's life; the model forgets it when it is deleted.
    ListingModel(ProjectStore &store, ProjectRecord *project, AssistantLink *assistant, QObject *parent = nullptr);
    ~ListingModel() override;

    [[nodiscard]] ProjectStore &store() const { return m_store; }
    [[nodiscard]] ProjectRecord *project() const { return m_project; }
    [[nodiscard]] AssistantLink *assistant() const { return m_assistant; }

    [[nodiscard]] QString localeCode() const { return m_localeCode; }
    void setLocaleCode(const QString &code);
    [[nodiscard]] const QMap<QString, URLHealth> &urlHealth() const { return m_urlHealth; }
    void setURLHealth(const QMap<QString, URLHealth> &health);
    [[nodiscard]] const QSet<QString> &checkingURLs() const { return m_checkingURLs; }
    [[nodiscard]] QStringList checkingURLList() const;
    [[nodiscard]] const std::optional<Fixing> &fixing() const { return m_fixing; }
    void setFixing(const std::optional<Fixing> &fixing);
    [[nodiscard]] QString fixingRow() const { return m_fixing ? m_fixing->rowID : QString(); }

    // --- the cards -----------------------------------------------------------------------------
    [[nodiscard]] QList<ListingGroup> groups() const;
    // Every row's status, cards in order; readiness counts come from these.
    [[nodiscard]] QList<FieldStatus> statuses() const;
    [[nodiscard]] QStringList localeCodes() const;
    [[nodiscard]] static ListingRows::ComplianceRow complianceRows(const QString &item,
                                                                   const ImportedListing::Submission &submission)
    {
        return ListingRows::complianceRows(item, submission);
    }
    // The findings now give other notes (a rescore, a skipped finding).
    void noteFindingsChanged();

    // --- link checks ---------------------------------------------------------------------------
    // Checks the link unless it is empty or already being checked; a result that comes back after
    // another project was opened is dropped.
    QCoro::Task<> checkURL(QString url);
    // The support, privacy policy and marketing links of the shown locale, one after another.
    QCoro::Task<> checkLinks();

    // --- the assistant -------------------------------------------------------------------------
    [[nodiscard]] NobiAppContext nobiContext() const;
    [[nodiscard]] NobiAppContext fieldHelpContext() const;
    // Three suggestions for the field in this locale ("field_suggestions").
    QCoro::Task<TaskResult<FieldSuggestions>> fieldSuggestions(ListingFieldKey key, QStringList lockedWords,
                                                              std::optional<QString> issue);
    // A fresh score of a text for the field ("rescore_field").
    QCoro::Task<TaskResult<FieldScore>> rescoreField(ListingFieldKey key, QString value);

    // New languages, changed fields and new screenshots of the coming version, in plain lines.
    [[nodiscard]] QStringList storeChangeLines() const;
    // What waits for App Store Connect, worked out once per save: the editors, the top bar and
    // the sidebar all read it after every save. Records changed since the last save are read as
    // they stand.
    [[nodiscard]] QList<PendingChange> pendingChanges() const;

    // --- actions the application model sets ------------------------------------------------------
    void setFindings(std::function<QList<Finding>()> findings);
    // The audit findings of the open project as the source gives them now.
    [[nodiscard]] QList<Finding> findings() const { return m_findings(); }
    // A new App Store Connect client of the connection for a `Writer`; none without a usable one.
    std::function<std::unique_ptr<ASCClient>()> writerClient = [] { return std::unique_ptr<ASCClient>(); };
    void setAppModel(AppModel *app);
    [[nodiscard]] AppModel *appModel() const;
    std::function<void(Screen)> go = [](Screen) {};
    std::function<void(Screen, const QString &)> goFocused = [](Screen, const QString &) {};
    std::function<QCoro::Task<>()> refresh = []() -> QCoro::Task<> { co_return; };
    std::function<void()> onCreateVersion = [] {};
    std::function<void(const QString &, const URLHealth &)> onURLHealth = [](const QString &, const URLHealth &) {};
    // Over HTTP with an 8-second timeout unless a test hands in its own.
    LinkChecker linkChecker;

Q_SIGNALS:
    void groupsChanged();
    void localeCodeChanged();
    void urlHealthChanged();
    void checkingURLsChanged();
    void fixingChanged();
    void findingsChanged();
    void appModelChanged();

private:
    // Whether a run that started for `projectID` may still land: the model's project lives and is
    // the one the application model has open.
    [[nodiscard]] bool stillOpen(const QUuid &projectID) const;
    template<typename Result, typename Input>
    QCoro::Task<TaskResult<Result>> runTask(QString task, Input input);
    void invalidate();

    ProjectStore &m_store;
    QPointer<ProjectRecord> m_project;
    AssistantLink *const m_assistant;
    QString m_localeCode;
    QMap<QString, URLHealth> m_urlHealth;
    QSet<QString> m_checkingURLs;
    std::optional<Fixing> m_fixing;
    std::function<QList<Finding>()> m_findings = [] { return QList<Finding>(); };
    QPointer<AppModel> m_appModel;

    // The cards of the last read, good while the revision and locale are those they were built at
    // and no other source has changed since.
    struct Cache {
        bool valid = false;
        qint64 revision = -1;
        QString localeCode;
        QList<ListingGroup> groups;
        std::optional<QList<FieldStatus>> statuses; // worked out on first read
    };
    mutable Cache m_cache;
    // Records changed since the last save: the derived values are not kept then.
    [[nodiscard]] bool unsaved() const;
    // The waiting changes and the store-change lines at one revision.
    struct Pending {
        qint64 revision = -1;
        QList<PendingChange> changes;
        std::optional<QStringList> lines;
    };
    mutable Pending m_pending;
};
