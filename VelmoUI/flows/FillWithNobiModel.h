#pragma once

#include "ListingFill.h"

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

#include <optional>

class AppModel;
class ProjectRecord;

// One question of an assistant interview.
struct InterviewRow {
    Q_GADGET
    QML_VALUE_TYPE(interviewRow)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString question MEMBER question CONSTANT)
    Q_PROPERTY(QString hint MEMBER hint CONSTANT)
    Q_PROPERTY(QStringList chips MEMBER chips CONSTANT)

public:
    QString key;
    QString question;
    QString hint;
    QStringList chips;

    friend bool operator==(const InterviewRow &, const InterviewRow &) = default;
};

// One proposed name in the review.
struct FillNameRow {
    Q_GADGET
    QML_VALUE_TYPE(fillNameRow)
    // The name, "  +" and the points it claims.
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString why MEMBER why CONSTANT)
    // "31/30"
    Q_PROPERTY(QString counter MEMBER counter CONSTANT)
    Q_PROPERTY(bool over MEMBER over CONSTANT)
    Q_PROPERTY(bool chosen MEMBER chosen CONSTANT)

public:
    QString title;
    QString why;
    QString counter;
    bool over = false;
    bool chosen = false;

    friend bool operator==(const FillNameRow &, const FillNameRow &) = default;
};

// One claim of the draft in the review.
struct FillClaimRow {
    Q_GADGET
    QML_VALUE_TYPE(fillClaimRow)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    // "!" when it needs confirming, else "✓".
    Q_PROPERTY(QString mark MEMBER mark CONSTANT)
    Q_PROPERTY(QString sourceLine MEMBER sourceLine CONSTANT)
    Q_PROPERTY(bool removed MEMBER removed CONSTANT)
    // "It's true" and "Remove the claim" are offered.
    Q_PROPERTY(bool pending MEMBER pending CONSTANT)

public:
    QString text;
    QString mark;
    QString sourceLine;
    bool removed = false;
    bool pending = false;

    friend bool operator==(const FillClaimRow &, const FillClaimRow &) = default;
};

// One editable text of the review, as it stands.
struct FillFieldState {
    Q_GADGET
    QML_VALUE_TYPE(fillFieldState)
    // The field key's raw value.
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    // The count in the field's unit, "/" and the limit.
    Q_PROPERTY(QString counter MEMBER counter CONSTANT)
    Q_PROPERTY(bool over MEMBER over CONSTANT)

public:
    QString key;
    QString text;
    QString counter;
    bool over = false;

    friend bool operator==(const FillFieldState &, const FillFieldState &) = default;
};

// "Fill with Nobi": drafts the open project's whole listing from the developer's own words or
// seven interview answers ("fill_with_nobi"), then lets the developer pick a name, edit the texts
// against their limits and confirm or remove the draft's claims, and saves it as edits of the
// primary locale by the assistant. The page creates it each time the flow is shown.
//
// A draft belongs to the project it was asked for: a reply that lands after another project was
// opened is dropped, and a draft never saves into another project.
class FillWithNobiModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    // 0 input, 1 writing, 2 review.
    Q_PROPERTY(int step READ step NOTIFY stateChanged)
    Q_PROPERTY(QString mood READ mood NOTIFY stateChanged)
    Q_PROPERTY(bool running READ running NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)

    // --- input ---
    Q_PROPERTY(bool byQuestions READ byQuestions WRITE setByQuestions NOTIFY inputChanged)
    Q_PROPERTY(QString story READ story WRITE setStory NOTIFY inputChanged)
    // The answers in question order, "" where none was typed.
    Q_PROPERTY(QStringList answerTexts READ answerTexts NOTIFY inputChanged)
    Q_PROPERTY(QList<InterviewRow> questions READ questions CONSTANT)
    Q_PROPERTY(bool useScreenshots READ useScreenshots WRITE setUseScreenshots NOTIFY inputChanged)
    Q_PROPERTY(bool screenshotToggleShown READ screenshotToggleShown NOTIFY appChanged)
    Q_PROPERTY(QString screenshotLabel READ screenshotLabel NOTIFY appChanged)
    Q_PROPERTY(bool canRun READ canRun NOTIFY inputChanged)
    // Beside "Write my listing": what is missing while it is off, else what the run gives.
    Q_PROPERTY(QString runLine READ runLine NOTIFY inputChanged)

    // --- review ---
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY reviewChanged)
    Q_PROPERTY(QList<FillNameRow> nameRows READ nameRows NOTIFY reviewChanged)
    // Subtitle, keyword field, promotional text and description, in this order.
    Q_PROPERTY(QList<FillFieldState> fieldStates READ fieldStates NOTIFY draftChanged)
    Q_PROPERTY(QList<FillClaimRow> claimRows READ claimRows NOTIFY reviewChanged)
    Q_PROPERTY(bool removedWarningShown READ removedWarningShown NOTIFY reviewChanged)
    Q_PROPERTY(QStringList decisionNotes READ decisionNotes NOTIFY reviewChanged)
    Q_PROPERTY(QString pendingSentence READ pendingSentence NOTIFY reviewChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY reviewChanged)

public:
    static const QList<InterviewRow> &interview();

    explicit FillWithNobiModel(QObject *parent = nullptr);
    explicit FillWithNobiModel(AppModel *app, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] int step() const { return m_step; }
    [[nodiscard]] QString mood() const;
    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] std::optional<QString> error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }

    [[nodiscard]] bool byQuestions() const { return m_byQuestions; }
    void setByQuestions(bool on);
    [[nodiscard]] QString story() const { return m_story; }
    void setStory(const QString &story);
    [[nodiscard]] const QMap<QString, QString> &answers() const { return m_answers; }
    Q_INVOKABLE [[nodiscard]] QString answer(const QString &key) const { return m_answers.value(key); }
    // The typed text is stored under the key as it is, an empty text included.
    Q_INVOKABLE void setAnswer(const QString &key, const QString &text);
    [[nodiscard]] QStringList answerTexts() const;
    [[nodiscard]] QList<InterviewRow> questions() const { return interview(); }
    [[nodiscard]] bool useScreenshots() const { return m_useScreenshots; }
    void setUseScreenshots(bool on);
    // The open project's screenshots of its primary locale, every display type.
    [[nodiscard]] int screenshotCount() const;
    [[nodiscard]] bool screenshotToggleShown() const { return screenshotCount() > 0; }
    [[nodiscard]] QString screenshotLabel() const;
    [[nodiscard]] bool canRun() const;
    [[nodiscard]] QString runLine() const;

    // An empty story takes the project's stored one; the page calls it when it is shown.
    Q_INVOKABLE void prefillStory();
    QCoro::Task<> run();
    Q_INVOKABLE void startRun() { run(); }
    // "Back" from a failed writing step.
    Q_INVOKABLE void back();
    // Ends the flow: the window shell hides its sheet.
    Q_INVOKABLE void close();

    // --- review ---
    [[nodiscard]] const std::optional<FillResult> &result() const { return m_result; }
    [[nodiscard]] bool hasResult() const { return m_result.has_value(); }
    [[nodiscard]] QList<FillNameRow> nameRows() const;
    [[nodiscard]] int chosenName() const { return m_chosenName; }
    Q_INVOKABLE void chooseName(int position);
    [[nodiscard]] const ListingFields &draft() const { return m_draft; }
    [[nodiscard]] QList<FillFieldState> fieldStates() const;
    // The field's draft text, its count in the field's unit, its limit and whether it is over.
    Q_INVOKABLE [[nodiscard]] QString draftText(const QString &field) const;
    Q_INVOKABLE void setDraftText(const QString &field, const QString &text);
    Q_INVOKABLE [[nodiscard]] int count(const QString &field) const;
    Q_INVOKABLE [[nodiscard]] int limit(const QString &field) const;
    Q_INVOKABLE [[nodiscard]] QString counter(const QString &field) const;
    Q_INVOKABLE [[nodiscard]] bool over(const QString &field) const { return count(field) > limit(field); }
    [[nodiscard]] QList<FillClaimRow> claimRows() const;
    Q_INVOKABLE void confirmClaim(const QString &claim);
    Q_INVOKABLE void removeClaim(const QString &claim);
    [[nodiscard]] bool removedWarningShown() const { return !m_removed.isEmpty() && hasClaims(); }
    [[nodiscard]] QStringList decisionNotes() const { return m_result ? m_result->decisionNotes : QStringList(); }
    [[nodiscard]] QList<FillResult::Claim> pendingClaims() const;
    [[nodiscard]] QString pendingSentence() const;
    [[nodiscard]] bool canSave() const { return pendingClaims().isEmpty(); }
    // Writes the draft into the primary locale and the kept claims into the facts, closes the
    // flow and shows Preview & apply (`upload`) or the listing.
    Q_INVOKABLE void save(bool upload);

Q_SIGNALS:
    void appChanged();
    void stateChanged();
    void inputChanged();
    void reviewChanged();
    void draftChanged();

private:
    [[nodiscard]] ProjectRecord *openProject() const;
    [[nodiscard]] bool hasClaims() const { return m_result && !m_result->claims.isEmpty(); }
    [[nodiscard]] QString *draftField(const QString &field);
    [[nodiscard]] QStringList marketLines(ProjectRecord *project, const QString &listingText) const;
    void setState(int step, bool running, const std::optional<QString> &error);

    QPointer<AppModel> m_app;
    int m_step = 0;
    QMap<QString, QString> m_answers;
    bool m_byQuestions = false;
    QString m_story;
    bool m_useScreenshots = true;
    std::optional<FillResult> m_result;
    // The project the result was written for.
    QUuid m_resultProject;
    int m_chosenName = 0;
    ListingFields m_draft;
    // The keyword field was edited in the review: choosing a name keeps it.
    bool m_keywordsEdited = false;
    QSet<QString> m_confirmed;
    QSet<QString> m_removed;
    std::optional<QString> m_error;
    bool m_running = false;
};
