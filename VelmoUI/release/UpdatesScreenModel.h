/*
 * Declares the model a QML updates screen binds to for submitting a version, withdrawing it from
 * review or releasing it, with customer reviews and an activity list beside these. Most properties
 * share one changed() signal, so QML reads them all again whenever any part of the state moves.
 * Actions come in two forms: a Q_INVOKABLE start method for QML and a QCoro task for C++ that does
 * the work. The sheet, the two dialogs and the outcome texts are held as flags and optionals in
 * the model, so the QML side only mirrors them.
 */
#pragma once

#include "components/Confirmation.h"
#include "release/ReviewList.h"

#include "Writer.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Forward declarations are enough for the pointers used here. The code moc generates for the app
// property needs the full AppModel, and Q_MOC_INCLUDE in the class brings it in there alone.
class AppModel;
class ProjectRecord;

// One line of the activity card.
struct ActivityItem {
    // A value type in QML: a delegate holds a copy, not a live object. The properties are CONSTANT
    // and have no notify signal, so a changed row reaches QML only as part of a new list from
    // activity().
    Q_GADGET
    QML_VALUE_TYPE(activityItem)
    Q_PROPERTY(QString glyph MEMBER glyph CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString when MEMBER when CONSTANT)

public:
    QString glyph;
    QString text;
    QString when;
    // Compares glyph, text and when together, so two rows that differ only in their time text are
    // different items.
    friend bool operator==(const ActivityItem &, const ActivityItem &) = default;
};

// The updates screen: which card shows where, the review-state card, the submission card with its
// typed confirmation, removal, release and the user's own mark, the customer reviews and the
// activity. Nothing is sent to App Review without a button behind a confirmation.
class UpdatesScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("app/AppModel.h")

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool available READ isAvailable NOTIFY changed)
    Q_PROPERTY(QString headerLabel READ headerLabel NOTIFY changed)
    // Slots of the column.
    Q_PROPERTY(bool gateOnTop READ gateOnTop NOTIFY changed)
    Q_PROPERTY(bool gateOutlined READ gateOutlined NOTIFY changed)
    Q_PROPERTY(bool submissionOnTop READ submissionOnTop NOTIFY changed)
    Q_PROPERTY(bool summaryShown READ summaryShown NOTIFY changed)
    Q_PROPERTY(bool alertsShown READ linked NOTIFY changed)
    Q_PROPERTY(bool releaseShown READ releaseShown NOTIFY changed)
    // Review-state card.
    Q_PROPERTY(int stage READ stage NOTIFY changed)
    Q_PROPERTY(QStringList stageNames READ stageNames CONSTANT)
    Q_PROPERTY(QString stateTag READ stateTag NOTIFY changed)
    Q_PROPERTY(QString userMarkedLine READ userMarkedLine NOTIFY changed)
    Q_PROPERTY(QString latestSubmissionLine READ latestSubmissionLine NOTIFY changed)
    // Submission card; an empty text is a row not shown.
    Q_PROPERTY(QString submitTitle READ submitTitle NOTIFY changed)
    Q_PROPERTY(QString resubmitLine READ resubmitLine NOTIFY changed)
    Q_PROPERTY(QString inReviewLine READ inReviewLine NOTIFY changed)
    Q_PROPERTY(QString awaitingLine READ awaitingLine NOTIFY changed)
    Q_PROPERTY(QString releaseButtonTitle READ releaseButtonTitle NOTIFY changed)
    Q_PROPERTY(QString reviewAction READ reviewAction NOTIFY changed)
    Q_PROPERTY(QString blockersLine READ blockersLine NOTIFY changed)
    Q_PROPERTY(QString readyLine READ readyLine NOTIFY changed)
    Q_PROPERTY(QString pendingLine READ pendingLine NOTIFY changed)
    Q_PROPERTY(QString notEditableLine READ notEditableLine NOTIFY changed)
    Q_PROPERTY(QString notLinkedLine READ notLinkedLine NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(QString markTitle READ markTitle NOTIFY changed)
    Q_PROPERTY(QString submitResult READ submitResult NOTIFY changed)
    // Submit sheet.
    Q_PROPERTY(bool showSubmit READ showSubmit NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText WRITE setConfirmText NOTIFY changed)
    Q_PROPERTY(QString sheetTitle READ sheetTitle NOTIFY changed)
    Q_PROPERTY(QString sheetBody READ sheetBody NOTIFY changed)
    Q_PROPERTY(QString typePrompt READ typePrompt NOTIFY changed)
    Q_PROPERTY(QString version READ version NOTIFY changed)
    Q_PROPERTY(bool canSubmitToApple READ canSubmitToApple NOTIFY changed)
    Q_PROPERTY(QString submitButtonTitle READ submitButtonTitle NOTIFY changed)
    // Remove and release dialogs.
    Q_PROPERTY(bool confirmRemove READ confirmRemove NOTIFY changed)
    Q_PROPERTY(Confirmation removeConfirmation READ removeConfirmation NOTIFY changed)
    Q_PROPERTY(bool confirmRelease READ confirmRelease NOTIFY changed)
    Q_PROPERTY(Confirmation releaseConfirmation READ releaseConfirmation NOTIFY changed)
    // Reviews and activity.
    Q_PROPERTY(ReviewList *reviews READ reviewList CONSTANT)
    Q_PROPERTY(QString reviewsError READ reviewsError NOTIFY changed)
    Q_PROPERTY(QString reviewsEmptyText READ reviewsEmptyText NOTIFY changed)
    Q_PROPERTY(QString ratingSummary READ ratingSummary NOTIFY changed)
    Q_PROPERTY(QList<ActivityItem> activity READ activity NOTIFY changed)

public:
    static constexpr int reviewsLoaded = 20;
    static constexpr int activityShown = 14;
    static constexpr double focusSeconds = 2.5;

    // QML creates the element through this constructor and sets the app property afterwards, so
    // getters can be called while m_app is still null.
    explicit UpdatesScreenModel(QObject *parent = nullptr);
    explicit UpdatesScreenModel(AppModel *app, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] bool isAvailable() const;
    [[nodiscard]] QString headerLabel() const;
    [[nodiscard]] bool gateOnTop() const;
    [[nodiscard]] bool gateOutlined() const;
    [[nodiscard]] bool submissionOnTop() const;
    [[nodiscard]] bool summaryShown() const;
    // The release settings: linked, and no next version waits on this computer to be pushed.
    [[nodiscard]] bool releaseShown() const;
    // Also serves as the getter of the alertsShown property, which has none of its own name.
    [[nodiscard]] bool linked() const;

    [[nodiscard]] int stage() const;
    // Static and exposed as CONSTANT: QML reads it without a notify signal, so the names must not
    // depend on the open project.
    [[nodiscard]] static QStringList stageNames();
    [[nodiscard]] QString stateTag() const;
    [[nodiscard]] QString userMarkedLine() const;
    [[nodiscard]] QString latestSubmissionLine() const;

    [[nodiscard]] QString submitTitle() const;
    [[nodiscard]] QString resubmitLine() const;
    [[nodiscard]] QString inReviewLine() const;
    [[nodiscard]] QString awaitingLine() const;
    [[nodiscard]] QString releaseButtonTitle() const;
    // An unset optional reads as an empty text, which the card treats as a row not shown. QML
    // can't tell unset from set but empty.
    [[nodiscard]] QString reviewAction() const { return m_reviewAction.value_or(QString()); }
    [[nodiscard]] QString blockersLine() const;
    [[nodiscard]] QString readyLine() const;
    [[nodiscard]] QString pendingLine() const;
    [[nodiscard]] QString notEditableLine() const;
    [[nodiscard]] QString notLinkedLine() const;
    [[nodiscard]] bool canSubmit() const;
    [[nodiscard]] QString markTitle() const;
    [[nodiscard]] QString submitResult() const { return m_submitResult.value_or(QString()); }

    [[nodiscard]] bool showSubmit() const { return m_showSubmit; }
    [[nodiscard]] QString confirmText() const { return m_confirmText; }
    void setConfirmText(const QString &text);
    [[nodiscard]] QString sheetTitle() const;
    [[nodiscard]] QString sheetBody() const;
    [[nodiscard]] QString typePrompt() const;
    [[nodiscard]] QString version() const;
    [[nodiscard]] bool canSubmitToApple() const;
    [[nodiscard]] QString submitButtonTitle() const;
    // Not a Q_PROPERTY, so QML can't bind to it; it serves C++ callers.
    [[nodiscard]] bool isSubmitting() const { return m_submitting; }

    [[nodiscard]] bool confirmRemove() const { return m_confirmRemove; }
    [[nodiscard]] Confirmation removeConfirmation() const;
    [[nodiscard]] bool confirmRelease() const { return m_confirmRelease; }
    [[nodiscard]] Confirmation releaseConfirmation() const;

    // The QML property named reviews reads this object, while the C++ reviews() below returns the
    // plain list. The property is CONSTANT, so the same object must stay in place for the life of
    // the model and only its content may change.
    [[nodiscard]] ReviewList *reviewList() const { return m_reviewList; }
    // Returns a reference to the member: it is valid only while the model lives, and it shows
    // later changes. Copy the list before a co_await.
    [[nodiscard]] const QList<CustomerReview> &reviews() const { return m_reviews; }
    [[nodiscard]] QString reviewsError() const { return m_reviewsError.value_or(QString()); }
    [[nodiscard]] QString reviewsEmptyText() const;
    [[nodiscard]] QString ratingSummary() const;
    [[nodiscard]] QList<ActivityItem> activity() const;

    Q_INVOKABLE void openSubmit();
    // Cancel, Escape or a click outside: the typed confirmation goes with the sheet.
    Q_INVOKABLE void closeSubmit();
    // QML has no use for a QCoro task, so this wrapper starts it and drops the handle. A QCoro
    // task runs at once up to its first suspension, and dropping it doesn't cancel it. The two
    // start methods below work the same way.
    Q_INVOKABLE void startSubmitToApple() { submitToApple(); }
    QCoro::Task<> submitToApple();
    Q_INVOKABLE void askRemove();
    Q_INVOKABLE void askRelease();
    Q_INVOKABLE void cancelConfirmations();
    Q_INVOKABLE void startRemoveFromReview() { removeFromReview(); }
    QCoro::Task<> removeFromReview();
    Q_INVOKABLE void startReleaseNow() { releaseNow(); }
    QCoro::Task<> releaseNow();
    Q_INVOKABLE void toggleUserMark();
    Q_INVOKABLE void openPreview();
    Q_INVOKABLE void openAppStoreSetup();
    // Not invokable, so QML can't ask for a load; it has to be started from C++.
    QCoro::Task<> loadReviews();

Q_SIGNALS:
    void appChanged();
    // The notify signal of every property that can change, except app. A member behind a getter
    // that changes without this signal leaves the old value on screen.
    void changed();

private:
    [[nodiscard]] ProjectRecord *project() const;
    [[nodiscard]] QString state() const;
    [[nodiscard]] int blockers() const;
    [[nodiscard]] int pending() const;
    [[nodiscard]] bool editable() const;
    [[nodiscard]] bool resubmit() const;
    [[nodiscard]] bool inReview() const;
    [[nodiscard]] bool settled() const;
    void follow();
    void projectMayHaveChanged();
    QCoro::Task<> clearFocusLater();

    // Turns null by itself when the app model is destroyed, so code that resumes after a
    // suspension has to test it again.
    QPointer<AppModel> m_app;
    // Handles of single connections; with them one link can be cut without touching other
    // connections between the same objects.
    QList<QMetaObject::Connection> m_links;
    QString m_projectID;
    ReviewList *m_reviewList = nullptr;
    QList<CustomerReview> m_reviews;
    // Unset means there is no error to show; reviewsError() turns that into an empty text.
    std::optional<QString> m_reviewsError;
    QString m_confirmText;
    bool m_showSubmit = false;
    bool m_submitting = false;
    std::optional<QString> m_submitResult;
    bool m_confirmRemove = false;
    bool m_confirmRelease = false;
    std::optional<QString> m_reviewAction;
    int m_focusRound = 0;
};
