#pragma once

#include "drawer/AssistantSession.h"

#include "AskNobi.h"
#include "NobiError.h"
#include "audit/Scorecard.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;

// The assistant: the full audit of the open project, the one conversation of the main window,
// and the options it proposes, written into the draft or parked until a version is started. What
// outlives a page (the conversation, a run under way, the parked option) is the application
// model's `AssistantSession`; a reply is stored only for the conversation and project it was
// asked for.
class AssistantModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool fullAuditRunning READ fullAuditRunning NOTIFY fullAuditRunningChanged)
    Q_PROPERTY(QString fullAuditTitle READ fullAuditTitle NOTIFY fullAuditRunningChanged)
    // Empty means none.
    Q_PROPERTY(QString fullAuditError READ fullAuditErrorText NOTIFY fullAuditErrorChanged)
    Q_PROPERTY(QString optionMessage READ optionMessageText NOTIFY optionMessageChanged)
    Q_PROPERTY(bool hasOptionNeedingVersion READ hasOptionNeedingVersion NOTIFY optionNeedingVersionChanged)

public:
    explicit AssistantModel(QObject *parent = nullptr);
    explicit AssistantModel(AppModel *app, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    // --- full audit ---
    [[nodiscard]] bool fullAuditRunning() const;
    [[nodiscard]] QString fullAuditTitle() const;
    [[nodiscard]] std::optional<QString> fullAuditError() const;
    [[nodiscard]] QString fullAuditErrorText() const { return fullAuditError().value_or(QString()); }
    // `session` is the guided launch's; `showAudit` switches to the audit screen after success.
    QCoro::Task<> runFullAudit(std::optional<QString> session, bool showAudit);

    // --- the conversation ---
    [[nodiscard]] const std::optional<NobiThread> &thread() const;
    void setThreadDraft(const QString &draft);
    void openFindingThread(const Finding &finding);
    void openCategoryThread(ScoreCategory category);
    Q_INVOKABLE void openNoteThread(const QString &title, const QString &text);
    // The open project's general conversation; one already open stays as it is.
    Q_INVOKABLE void openGeneralThread();
    QCoro::Task<> askNobi();
    // The last question, when it failed and has no reply, sent once more.
    QCoro::Task<> askAgain();
    // A failed question of the conversation sent once more: it leaves its place and goes last.
    QCoro::Task<> askAgain(QUuid messageID);
    [[nodiscard]] static std::optional<QString> failedQuestion(const NobiThread &thread);
    // The sentence of a question that got no answer; none for the rest. The last question carries
    // the conversation's error too.
    [[nodiscard]] static std::optional<QString> failureOf(const NobiThread &thread, qsizetype index);

    // --- options ---
    [[nodiscard]] std::optional<NobiOption> optionNeedingVersion() const;
    [[nodiscard]] bool hasOptionNeedingVersion() const { return optionNeedingVersion().has_value(); }
    [[nodiscard]] std::optional<QString> optionMessage() const;
    [[nodiscard]] QString optionMessageText() const { return optionMessage().value_or(QString()); }
    void setOptionMessage(const std::optional<QString> &message);
    // Writes the option into the primary locale's draft, or parks it while its fields are locked.
    void applyOption(const NobiOption &option);
    // Plans the next version on this computer and applies the parked option; the sentence of a
    // refused version, which leaves the option parked. None when no option is parked.
    [[nodiscard]] std::optional<QString> startVersionForOption(const QString &version);

Q_SIGNALS:
    void appChanged();
    void threadChanged();
    void fullAuditRunningChanged();
    void fullAuditErrorChanged();
    void optionNeedingVersionChanged();
    void optionMessageChanged();

private:
    enum class OptionOutcome { ignored, parked, unchanged, written };
    static OptionOutcome writeOption(AppModel &app, const NobiOption &option);
    // True with a session; otherwise the sign-in sheet opens.
    [[nodiscard]] static bool assistantReady(AppModel &app);
    // The sentence of an assistant failure, after the sign-in sheet opened when it is needed.
    [[nodiscard]] static QString nobiFailure(AppModel &app, const NobiError &error);
    [[nodiscard]] static QMap<QString, QString> listingMap(AppModel &app);
    [[nodiscard]] static QStringList marketLines(const AppModel &app);
    // Sends `question`; with `again` (the failed question's id) the question leaves its place for
    // the end, and the draft stays.
    QCoro::Task<> ask(QString question, std::optional<QUuid> again);

    QPointer<AppModel> m_app;
};
