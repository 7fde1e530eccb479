#pragma once

#include "app/FollowWhileShown.h"
#include "preview/ApplyRun.h"
#include "preview/NextVersionSheetModel.h"

#include "PendingChange.h"
#include "audit/Scorecard.h"
#include "components/Confirmation.h"
#include "listing/DeviceFamily.h"

#include "Writer.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;
class ProjectRecord;

// A finding the draft fixed (points won back, positive) or brought in (points lost, negative).
struct ScoreMove {
    QString title;
    int pts = 0;
    // A finding the draft fixed only in part: its title now.
    std::optional<QString> remaining{};
    bool operator==(const ScoreMove &) const = default;
};

// A score move as the panel words it: "+4" / "Fixed: …" (or "Partly fixed: …" while the finding
// stays), "-3" / "New: …".
struct ScoreMoveRow {
    Q_GADGET
    QML_VALUE_TYPE(scoreMoveRow)
    Q_PROPERTY(QString points MEMBER points CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(bool won MEMBER won CONSTANT)

public:
    QString points;
    QString text;
    bool won = false;
    bool operator==(const ScoreMoveRow &) const = default;
};

// One waiting change as its row shows it.
struct ChangeRow {
    Q_GADGET
    QML_VALUE_TYPE(changeRow)
    Q_PROPERTY(QString changeID MEMBER changeID CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(bool showsBefore MEMBER showsBefore CONSTANT)
    Q_PROPERTY(QString before MEMBER before CONSTANT)
    Q_PROPERTY(QString after MEMBER after CONSTANT)
    Q_PROPERTY(QString destination MEMBER destination CONSTANT)
    Q_PROPERTY(QString lock MEMBER lock CONSTANT)
    Q_PROPERTY(QString failure MEMBER failure CONSTANT)
    Q_PROPERTY(bool checked MEMBER checked CONSTANT)
    Q_PROPERTY(bool locked MEMBER locked CONSTANT)
    Q_PROPERTY(bool canFix MEMBER canFix CONSTANT)
    Q_PROPERTY(bool canFixWithAssistant MEMBER canFixWithAssistant CONSTANT)
    Q_PROPERTY(bool canRetry MEMBER canRetry CONSTANT)

public:
    QString changeID;
    QString title;
    bool showsBefore = true;
    QString before;
    QString after;
    QString destination;
    QString lock;
    QString failure;
    bool checked = false;
    bool locked = false;
    bool canFix = false;
    bool canFixWithAssistant = false;
    // The last try never reached App Store Connect: the same value goes again, nothing to rewrite.
    bool canRetry = false;
    bool operator==(const ChangeRow &) const = default;
};

// One screenshot box of a storefront strip.
struct ShotBox {
    Q_GADGET
    QML_VALUE_TYPE(shotBox)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(int width MEMBER width CONSTANT)
    Q_PROPERTY(int height MEMBER height CONSTANT)
    Q_PROPERTY(double radius MEMBER radius CONSTANT)
    // The thumbnail from the shared cache; null until it is read (the box is filled meanwhile).
    Q_PROPERTY(QImage image MEMBER image CONSTANT)

public:
    QString key;
    int width = 0;
    int height = 0;
    double radius = 8.4;
    QImage image;
    bool operator==(const ShotBox &) const = default;
};

// Everything one storefront column draws.
struct StorefrontColumnData {
    Q_GADGET
    QML_VALUE_TYPE(storefrontColumn)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString score MEMBER score CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString promo MEMBER promo CONSTANT)
    Q_PROPERTY(QString about MEMBER about CONSTANT)
    Q_PROPERTY(QString searchTerm MEMBER searchTerm CONSTANT)
    Q_PROPERTY(QString initial MEMBER initial CONSTANT)
    Q_PROPERTY(QString color MEMBER color CONSTANT)
    // The app icon when its bytes decode as a picture; null shows the initial.
    Q_PROPERTY(QImage icon MEMBER icon CONSTANT)
    Q_PROPERTY(bool hasIcon READ hasIcon CONSTANT)
    Q_PROPERTY(QString device MEMBER device CONSTANT)
    Q_PROPERTY(bool product MEMBER product CONSTANT)
    Q_PROPERTY(bool highlight MEMBER highlight CONSTANT)
    Q_PROPERTY(QList<ShotBox> shots MEMBER shots CONSTANT)
    Q_PROPERTY(QString caption MEMBER caption CONSTANT)
    Q_PROPERTY(QString noShots MEMBER noShots CONSTANT)
    Q_PROPERTY(double stripHeight MEMBER stripHeight CONSTANT)
    Q_PROPERTY(double stripSpacing MEMBER stripSpacing CONSTANT)
    // The app preview's poster frame, first in the strip; its box is the first screenshot's.
    Q_PROPERTY(bool video MEMBER video CONSTANT)
    Q_PROPERTY(ShotBox poster MEMBER poster CONSTANT)
    // An https address only; empty draws the dark box alone.
    Q_PROPERTY(QUrl posterURL MEMBER posterURL CONSTANT)

public:
    QString title;
    QString score;
    QString name;
    QString subtitle;
    QString promo;
    QString about;
    QString searchTerm;
    QString initial;
    QString color;
    QImage icon;
    [[nodiscard]] bool hasIcon() const { return !icon.isNull(); }
    QString device;
    bool product = false;
    bool highlight = false;
    QList<ShotBox> shots;
    QString caption;
    QString noShots;
    double stripHeight = 0;
    double stripSpacing = 0;
    bool video = false;
    ShotBox poster;
    QUrl posterURL;
    bool operator==(const StorefrontColumnData &) const = default;
};

// The numbers of the score panel: without a baseline the draft's score stands in for "now".
struct ScoreNumbers {
    int before = 0;
    bool noBaseline = false;
    int after = 0;
    int delta = 0;
    bool operator==(const ScoreNumbers &) const = default;
};

// The preview & apply screen: sends the open project's pending changes to App Store Connect and
// shows the run's progress. The run itself outlives the page: it is the application model's
// `ApplyRun`, which this model reads and drives.
class PreviewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    // False while the page is hidden: changes to the project are then taken in once it is shown
    // again, not on every save.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool applying READ isApplying NOTIFY applyStateChanged)
    // The next-version sheet of the version gate while it is up.
    Q_PROPERTY(bool available READ isAvailable NOTIFY changed)
    Q_PROPERTY(QString beforeScore READ beforeScoreText NOTIFY changed)
    Q_PROPERTY(int afterScore READ afterScore NOTIFY changed)
    Q_PROPERTY(QString delta READ deltaBadge NOTIFY changed)
    Q_PROPERTY(bool deltaNegative READ isDeltaNegative NOTIFY changed)
    Q_PROPERTY(QList<ScoreMoveRow> moves READ moveRows NOTIFY changed)
    Q_PROPERTY(QList<ChangeRow> rows READ changeRows NOTIFY changed)
    Q_PROPERTY(bool linked READ isLinked NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(bool canDiscardAll READ canDiscardAll NOTIFY changed)
    Q_PROPERTY(int gate READ gateValue NOTIFY changed)
    Q_PROPERTY(QString pushTitle READ pushTitle NOTIFY changed)
    Q_PROPERTY(QString applyRowText READ applyRowText NOTIFY changed)
    Q_PROPERTY(QString applyTitle READ applyTitle NOTIFY changed)
    Q_PROPERTY(bool canApply READ canApply NOTIFY changed)
    // The confirmation up: apply, discard all or one local-only discard; none when not shown.
    Q_PROPERTY(bool confirming READ isConfirming NOTIFY confirmationChanged)
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY confirmationChanged)
    Q_PROPERTY(QStringList deviceLabels READ deviceLabels NOTIFY changed)
    Q_PROPERTY(int deviceIndex READ deviceIndex WRITE pickDevice NOTIFY changed)
    Q_PROPERTY(bool productFace READ isProductFace WRITE setProductFace NOTIFY changed)
    Q_PROPERTY(bool stacked READ isStacked NOTIFY changed)
    Q_PROPERTY(StorefrontColumnData nowColumn READ nowColumn NOTIFY changed)
    Q_PROPERTY(StorefrontColumnData proposedColumn READ proposedColumn NOTIFY changed)
    Q_PROPERTY(NextVersionSheetModel *nextVersionSheet READ nextVersionSheet NOTIFY nextVersionSheetChanged)

public:
    explicit PreviewModel(QObject *parent = nullptr);
    explicit PreviewModel(AppModel *app, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] bool active() const { return m_shown.active(); }
    void setActive(bool active);

    [[nodiscard]] const ApplyState &applyState() const;
    [[nodiscard]] bool isApplying() const;
    // The apply sheet closes.
    Q_INVOKABLE void clearApplyState();
    // Sends the open project's pending changes with these ids, in the pending list's order. A call
    // while a run is under way is refused. The run goes on when the page is left.
    QCoro::Task<> apply(QSet<QString> changeIDs);
    Q_INVOKABLE void startApply(const QStringList &changeIDs);
    // The message of the change's last failed step in the open project.
    [[nodiscard]] std::optional<QString> applyFailure(const PendingChange &change) const;
    // The change's last failed step, with whether App Store Connect was reached at all.
    [[nodiscard]] std::optional<ApplyRun::Failure> lastFailure(const PendingChange &change) const;
    // The row of a failed change as it reads: App Store Connect's refusal, or a try that never reached it.
    [[nodiscard]] static QString failureLine(const ApplyRun::Failure &failure);
    // The listing as App Store Connect holds it, scored; none without such a snapshot.
    [[nodiscard]] std::optional<Scorecard> baselineScorecard() const;

    // --- the waiting changes and the selection -------------------------------------------------
    // The open project's pending changes, locked ones included, in the store's order.
    [[nodiscard]] QList<PendingChange> changes() const;
    // The user's choice where made, else every change without a lock; only ids of changes that
    // are still pending and not locked count, so a discarded or locked change is never sent.
    [[nodiscard]] QSet<QString> effectiveSelection() const;
    [[nodiscard]] bool isSelected(const QString &changeID) const { return effectiveSelection().contains(changeID); }
    // Ticks or unticks one change: from then on the selection is the user's own.
    void setSelected(const QString &changeID, bool on);
    [[nodiscard]] bool isLinked() const;
    [[nodiscard]] bool canApply() const;
    [[nodiscard]] QString applyTitle() const;
    [[nodiscard]] Confirmation applyConfirmation() const;
    // Applies the effective selection; the selection then follows the default again.
    QCoro::Task<> confirmApply();

    // Discards one change. Local-only work (a new language's texts, a screenshot added here) asks
    // first: the confirmation is returned and `confirmDiscard` does it. Otherwise it is done at once.
    std::optional<Confirmation> discard(const QString &changeID);
    void confirmDiscard();
    void cancelDiscard() { m_discarding.clear(); }
    [[nodiscard]] Confirmation discardAllConfirmation() const;
    void discardAll();

    // --- the score panels ----------------------------------------------------------------------
    [[nodiscard]] ScoreNumbers scoreNumbers() const;
    [[nodiscard]] static ScoreNumbers scoreNumbers(const std::optional<Scorecard> &before, const Scorecard &after);
    [[nodiscard]] static QString deltaText(int delta);
    [[nodiscard]] QList<ScoreMove> scoreMoves() const;
    [[nodiscard]] static QList<ScoreMove> scoreMoves(const std::optional<Scorecard> &before, const Scorecard &after);
    // The panel's rows of the first eight moves.
    [[nodiscard]] static QList<ScoreMoveRow> moveRows(const QList<ScoreMove> &moves);

    // --- one change row ------------------------------------------------------------------------
    [[nodiscard]] static QString rowTitle(const PendingChange &change);
    // The struck old value is left out only where App Store Connect has nothing.
    [[nodiscard]] static bool showsBefore(const PendingChange &change);
    // The finding a failed field change hands to the fix buttons.
    [[nodiscard]] static Finding failureFinding(const PendingChange &change, const QString &failure);
    void fix(const PendingChange &change, bool withAssistant);

    enum class Gate { none, push, startNext };
    [[nodiscard]] Gate versionGate() const;
    [[nodiscard]] QString pushTitle() const;
    // The notice over the rows: the local-project note, the nothing-to-apply note, or nothing.
    [[nodiscard]] QString notice() const;
    [[nodiscard]] QString applyRowText() const;
    // "Start next version…": the sheet starts a version on this computer for the locked changes.
    Q_INVOKABLE void openNextVersion();
    // --- the storefront columns ------------------------------------------------------------------
    [[nodiscard]] QList<DeviceFamily> devices() const;
    [[nodiscard]] DeviceFamily device() const;
    [[nodiscard]] QStringList deviceLabels() const;
    [[nodiscard]] int deviceIndex() const;
    void pickDevice(int index);
    [[nodiscard]] bool isProductFace() const { return m_productFace; }
    void setProductFace(bool product);
    [[nodiscard]] bool isStacked() const;
    [[nodiscard]] StorefrontColumnData nowColumn() const { return column(false); }
    [[nodiscard]] StorefrontColumnData proposedColumn() const { return column(true); }
    [[nodiscard]] StorefrontColumnData column(bool proposed) const;
    // The poster frames of the shown locale's app previews, as last read from App Store Connect.
    [[nodiscard]] const QList<Writer::PreviewPoster> &posters() const { return m_posters; }
    // Reads the posters again when the project, the locale or the last import changed; an older
    // read still under way is then dropped when it ends.
    void refreshPosters();
    // --- what the page binds ---------------------------------------------------------------------
    [[nodiscard]] bool isAvailable() const { return project() != nullptr; }
    [[nodiscard]] QString beforeScoreText() const;
    [[nodiscard]] int afterScore() const { return scoreNumbers().after; }
    [[nodiscard]] QString deltaBadge() const { return deltaText(scoreNumbers().delta); }
    [[nodiscard]] bool isDeltaNegative() const { return scoreNumbers().delta < 0; }
    // The first eight moves.
    [[nodiscard]] QList<ScoreMoveRow> moveRows() const;
    [[nodiscard]] QList<ChangeRow> changeRows() const;
    [[nodiscard]] bool canDiscardAll() const { return isLinked() && !changes().isEmpty(); }
    [[nodiscard]] int gateValue() const { return int(versionGate()); }
    [[nodiscard]] bool isConfirming() const { return m_asking != Asking::nothing; }
    [[nodiscard]] Confirmation confirmation() const { return m_confirmation; }
    Q_INVOKABLE void toggle(const QString &changeID, bool on) { setSelected(changeID, on); }
    Q_INVOKABLE void requestApply();
    Q_INVOKABLE void requestDiscard(const QString &changeID);
    Q_INVOKABLE void requestDiscardAll();
    // The confirmation's action, and its cancel.
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancelConfirmation();
    Q_INVOKABLE void fixChange(const QString &changeID, bool withAssistant);
    // Sends this one change again, as it stands.
    Q_INVOKABLE void retryChange(const QString &changeID);
    Q_INVOKABLE void pushVersion();
    Q_INVOKABLE void openAppStoreSetup();
    Q_INVOKABLE void closeNextVersion();
    [[nodiscard]] NextVersionSheetModel *nextVersionSheet() const { return m_nextVersion; }

Q_SIGNALS:
    void appChanged();
    void activeChanged();
    // The poster read finished (with posters or none).
    void postersLoaded();
    void applyStateChanged();
    void applyFailuresChanged();
    void selectionChanged();
    void nextVersionSheetChanged();
    void changed();
    void confirmationChanged();

private:
    [[nodiscard]] ProjectRecord *project() const;
    [[nodiscard]] QString locale() const;
    QCoro::Task<> loadPosters(QString key);

    // What every panel reads, worked out once per store revision, project and locale and dropped
    // on every `changed`: the pending list and the baseline's audit are too dear for each binding.
    struct Derived {
        qint64 revision = -1;
        const ProjectRecord *project = nullptr;
        QString locale;
        std::optional<QList<PendingChange>> changes;
        std::optional<std::optional<Scorecard>> baseline;
        std::optional<StorefrontColumnData> now;
        std::optional<StorefrontColumnData> proposed;
    };
    mutable Derived m_derived;
    Derived &derived() const;
    [[nodiscard]] StorefrontColumnData makeColumn(bool proposed) const;

    // The project, its data or the locale changed: shown now, or noted for when shown again.
    void projectMoved();

    QPointer<AppModel> m_app;
    FollowWhileShown m_shown;
    // Absent: every change without a lock.
    std::optional<QSet<QString>> m_selected;
    QString m_discarding;
    QPointer<NextVersionSheetModel> m_nextVersion;
    std::optional<DeviceFamily> m_previewDevice;
    bool m_productFace = false;
    enum class Asking { nothing, apply, discardAll, discardOne };
    Asking m_asking = Asking::nothing;
    Confirmation m_confirmation;
    void ask(Asking asking, const Confirmation &confirmation);
    QList<Writer::PreviewPoster> m_posters;
    // The project, locale and import the posters were last asked for.
    QString m_posterKey;
};
