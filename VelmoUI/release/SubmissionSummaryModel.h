#pragma once

#include "app/FollowWhileShown.h"
#include "app/SavedRevisionCache.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;
class ProjectRecord;

// One row of the pre-submission checklist.
struct ChecklistRow {
    Q_GADGET
    QML_VALUE_TYPE(checklistRow)
    Q_PROPERTY(bool ok MEMBER ok CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    // Empty when the row has no link.
    Q_PROPERTY(QString actionLabel MEMBER actionLabel CONSTANT)

public:
    enum class Action { none, push, preview, audit, whatsNew, reviewInfo, ageRating };

    bool ok = false;
    QString title;
    QString detail;
    QString actionLabel;
    Action action = Action::none;
    friend bool operator==(const ChecklistRow &, const ChecklistRow &) = default;
};

// One listing text that changes for customers.
struct SubmissionChangeRow {
    Q_GADGET
    QML_VALUE_TYPE(submissionChangeRow)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString badge MEMBER badge CONSTANT)
    Q_PROPERTY(QString badgeRole MEMBER badgeRole CONSTANT)
    // Empty when no struck-through live text is shown.
    Q_PROPERTY(QString live MEMBER live CONSTANT)
    Q_PROPERTY(QString submitting MEMBER submitting CONSTANT)
    Q_PROPERTY(bool firstSubmission MEMBER firstSubmission CONSTANT)

public:
    QString name;
    QString badge;
    QString badgeRole;
    QString live;
    QString submitting;
    bool firstSubmission = false;
    friend bool operator==(const SubmissionChangeRow &, const SubmissionChangeRow &) = default;
};

// The pre-submission checklist: what the next submission sends, whether it is ready row by row,
// and every listing text that changes for customers. It only reads; its links only navigate.
class SubmissionSummaryModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("app/AppModel.h")

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    // While false (its page hidden) saves are not followed; it catches up once true again.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString readiness READ readiness NOTIFY changed)
    Q_PROPERTY(QList<ChecklistRow> checks READ checks NOTIFY changed)
    Q_PROPERTY(bool pickerShown READ pickerShown NOTIFY changed)
    Q_PROPERTY(QString pickerVersion READ pickerVersion NOTIFY changed)
    Q_PROPERTY(QString changesHeading READ changesHeading NOTIFY changed)
    Q_PROPERTY(QString emptyNote READ emptyNote NOTIFY changed)
    Q_PROPERTY(QList<SubmissionChangeRow> changes READ changes NOTIFY changed)
    Q_PROPERTY(QString screenshotNote READ screenshotNote NOTIFY changed)

public:
    explicit SubmissionSummaryModel(QObject *parent = nullptr);
    explicit SubmissionSummaryModel(AppModel *app, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] bool active() const { return m_shown.active(); }
    void setActive(bool active);

    [[nodiscard]] bool isShown() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString readiness() const;
    [[nodiscard]] QList<ChecklistRow> checks() const;
    [[nodiscard]] bool pickerShown() const;
    [[nodiscard]] QString pickerVersion() const;
    [[nodiscard]] QString changesHeading() const;
    [[nodiscard]] QString emptyNote() const;
    [[nodiscard]] QList<SubmissionChangeRow> changes() const;
    [[nodiscard]] QString screenshotNote() const;
    // The version of the newest live snapshot, "the live version" when there is none.
    [[nodiscard]] QString liveLabel() const;

    Q_INVOKABLE void runAction(int row);

Q_SIGNALS:
    void appChanged();
    void activeChanged();
    void changed();

private:
    // Everything the card shows, worked out at once: the properties read it several times a save.
    struct State {
        bool shown = false;
        QString title;
        QString subtitle;
        QString readiness;
        QList<ChecklistRow> checks;
        bool pickerShown = false;
        QString pickerVersion;
        QString changesHeading;
        QString emptyNote;
        QList<SubmissionChangeRow> changes;
        QString screenshotNote;
        bool operator==(const State &) const = default;
    };
    struct Facts;

    [[nodiscard]] ProjectRecord *project() const;
    [[nodiscard]] const State &state() const;
    [[nodiscard]] State build() const;
    [[nodiscard]] QList<ChecklistRow> checks(const Facts &facts) const;
    [[nodiscard]] QString xcodeHint(ProjectRecord *open) const;
    // After a change: the card hears of it only when something it shows changed.
    void follow();

    QPointer<AppModel> m_app;
    QList<QMetaObject::Connection> m_links;
    FollowWhileShown m_shown;
    // The state and the store revision and project it was worked out for.
    mutable SavedRevisionCache<State> m_state;
    State m_announced;
};
