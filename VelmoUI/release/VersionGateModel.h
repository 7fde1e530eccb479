/*
 * Declares a QML-facing model that turns the open project's version state into texts, flags and
 * dialog contents, and offers the actions that go with them. Most getters have no member behind
 * them, so their values are worked out on reading, and QML reads them again when changed() is
 * emitted. The network actions are coroutines, each paired with a void wrapper that QML can call.
 * Dialog flags, work flags, the last error and the builds list are the state shared between the
 * actions and the getters.
 */
#pragma once

#include "app/FollowWhileShown.h"
#include "components/Confirmation.h"
#include "preview/NextVersionSheetModel.h"

#include "Writer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Forward declarations are enough here because both types appear in this header as pointers or
// QPointer arguments. The moc output needs the full AppModel for the app property, which is what
// Q_MOC_INCLUDE supplies.
class AppModel;
class ProjectRecord;

// The version gate: a live version locks the listing; a next version is started on this
// computer, pushed to App Store Connect or discarded; a version being prepared there is
// renumbered and gets a processed build attached.
class VersionGateModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("app/AppModel.h")

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    // While false (its page hidden) saves are only noted; it catches up once active again.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // "none", "locked", "local" or "connected".
    Q_PROPERTY(QString gateState READ gateState NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QString buildPill READ buildPill NOTIFY changed)
    Q_PROPERTY(QString discardLocalTitle READ discardLocalTitle NOTIFY changed)
    Q_PROPERTY(bool renumberOffered READ renumberOffered NOTIFY changed)
    Q_PROPERTY(QString pushTitle READ pushTitle NOTIFY changed)
    Q_PROPERTY(bool canPush READ canPush NOTIFY changed)
    Q_PROPERTY(QString discardVersionTitle READ discardVersionTitle NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool working READ isWorking NOTIFY changed)
    // The builds row while no build is attached: attach buttons, or the empty line.
    Q_PROPERTY(QStringList buildButtons READ buildButtons NOTIFY changed)
    Q_PROPERTY(QString noBuildsLine READ noBuildsLine NOTIFY changed)
    Q_PROPERTY(QString checkTitle READ checkTitle NOTIFY changed)
    Q_PROPERTY(bool loadingBuilds READ loadingBuilds NOTIFY changed)
    // Dialogs and sheets.
    Q_PROPERTY(bool discardingLocal READ discardingLocal NOTIFY changed)
    Q_PROPERTY(Confirmation discardLocalConfirmation READ discardLocalConfirmation NOTIFY changed)
    Q_PROPERTY(bool pushing READ pushing NOTIFY changed)
    Q_PROPERTY(Confirmation pushConfirmation READ pushConfirmation NOTIFY changed)
    Q_PROPERTY(bool discarding READ discarding NOTIFY changed)
    Q_PROPERTY(QString discardTitle READ discardTitle NOTIFY changed)
    Q_PROPERTY(QString discardMessage READ discardMessage NOTIFY changed)
    Q_PROPERTY(QString discardAllTitle READ discardAllTitle NOTIFY changed)
    Q_PROPERTY(QString discardKeepTitle READ discardKeepTitle NOTIFY changed)
    Q_PROPERTY(NextVersionSheetModel *sheet READ sheet NOTIFY sheetChanged)

public:
    static constexpr int buildButtonsShown = 4;

    // QML creates its elements through a constructor that needs no arguments, so this one must
    // stay; app is then set as a property. A literal nullptr as sole argument fits both
    // constructors equally well and does not compile.
    explicit VersionGateModel(QObject *parent = nullptr);
    explicit VersionGateModel(AppModel *app, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] bool active() const { return m_shown.active(); }
    void setActive(bool active);

    [[nodiscard]] QString gateState() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString body() const;
    [[nodiscard]] QString hint() const;
    [[nodiscard]] QString buildPill() const;
    // Neither a property nor invokable, so QML can't read it; it serves C++ callers.
    [[nodiscard]] int pendingCount() const;
    [[nodiscard]] QString discardLocalTitle() const;
    [[nodiscard]] bool renumberOffered() const;
    [[nodiscard]] QString pushTitle() const;
    [[nodiscard]] bool canPush() const;
    [[nodiscard]] QString discardVersionTitle() const;
    // QML sees an empty string when there is no error, so a binding can test the text itself.
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool isWorking() const { return m_working; }
    [[nodiscard]] QStringList buildButtons() const;
    [[nodiscard]] QString noBuildsLine() const;
    [[nodiscard]] QString checkTitle() const;
    [[nodiscard]] bool loadingBuilds() const { return m_loadingBuilds; }
    // The optional tells two cases apart: nullopt when no list is held, and an empty list when one
    // is held with no builds in it.
    [[nodiscard]] const std::optional<QList<Writer::Build>> &builds() const { return m_builds; }

    [[nodiscard]] bool discardingLocal() const { return m_discardingLocal; }
    [[nodiscard]] Confirmation discardLocalConfirmation() const;
    [[nodiscard]] bool pushing() const { return m_pushing; }
    [[nodiscard]] Confirmation pushConfirmation() const;
    [[nodiscard]] bool discarding() const { return m_discarding; }
    [[nodiscard]] QString discardTitle() const;
    [[nodiscard]] QString discardMessage() const;
    // With planned() giving "2.1" this reads "Discard 2.1 and my changes", and discardKeepTitle()
    // reads "Discard 2.1, keep my drafts". The two name the outcomes that the keepDrafts argument
    // of discardVersion() tells apart.
    [[nodiscard]] QString discardAllTitle() const { return QStringLiteral("Discard ") + planned() + QStringLiteral(" and my changes"); }
    [[nodiscard]] QString discardKeepTitle() const { return QStringLiteral("Discard ") + planned() + QStringLiteral(", keep my drafts"); }
    [[nodiscard]] NextVersionSheetModel *sheet() const { return m_sheet; }

    Q_INVOKABLE void startNextVersion();
    Q_INVOKABLE void startRenumber();
    Q_INVOKABLE void askDiscardLocal();
    Q_INVOKABLE void askPush();
    Q_INVOKABLE void askDiscardVersion();
    Q_INVOKABLE void cancelDialogs();
    Q_INVOKABLE void discardLocalChanges();
    Q_INVOKABLE void discardVersion(bool keepDrafts);
    // Drops the returned task on purpose: a QCoro task starts running when called and goes on
    // after its Task object is destroyed. C++ callers that need to know when the push has ended
    // await push() itself.
    Q_INVOKABLE void startPush() { push(); }
    QCoro::Task<> push();
    Q_INVOKABLE void startLoadBuilds() { loadBuilds(); }
    QCoro::Task<> loadBuilds();
    Q_INVOKABLE void startAttach(int index) { attach(index); }
    QCoro::Task<> attach(int index);

Q_SIGNALS:
    void appChanged();
    void activeChanged();
    // Shared notifier of the properties other than app, active and sheet. One emission makes QML
    // read all bound ones again, so a method that alters several members can emit once, after the
    // last of them.
    void changed();
    void sheetChanged();

private:
    [[nodiscard]] ProjectRecord *project() const;
    [[nodiscard]] bool buildAttached() const;
    [[nodiscard]] QString planned() const;
    void closeSheet();
    void versionMayHaveChanged();
    // A save or project change: followed now, or noted for when the card is active again.
    void projectMayHaveChanged();

    // The model does not own the app; the pointer turns null by itself when the app is destroyed,
    // so it has to be tested before use.
    QPointer<AppModel> m_app;
    FollowWhileShown m_shown;
    QList<QMetaObject::Connection> m_links;
    std::optional<QString> m_versionID;
    bool m_versionSeen = false;
    // These three flags stand behind the dialog properties. They are separate from m_working, so
    // that an open question and a running action can be told apart.
    bool m_discardingLocal = false;
    bool m_pushing = false;
    bool m_discarding = false;
    bool m_working = false;
    bool m_loadingBuilds = false;
    std::optional<QString> m_error;
    std::optional<QList<Writer::Build>> m_builds;
    // Turns null when the sheet is destroyed, so sheet() can't return a dangling pointer. That
    // clearing emits nothing by itself; QML hears of a change through sheetChanged().
    QPointer<NextVersionSheetModel> m_sheet;
};
