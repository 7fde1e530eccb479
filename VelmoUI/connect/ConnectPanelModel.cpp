/*
 * Turns the state of the application's connection into the texts, flags and rows of a step-by-step
 * connect panel, and passes the panel's actions back to that connection. The readers work out
 * their answer on each call, and setApp ties the connection's signals to the single signal
 * changed(), after which the view reads again. Little is kept here: whether a finished import
 * predates the panel, and the last import-time texts, which a timer compares because the passing
 * of time sends no signal. Until setApp supplies a connection, the readers give empty or default
 * values and the actions on it do nothing.
 */
#include "connect/ConnectPanelModel.h"

#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "app/LocaleNames.h"
#include "connect/AppStoreConnectSite.h"

#include "Clock.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "text/Text.h"
#include "text/Phrase.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

using Step = ConnectionModel::Step;
using Kind = ConnectionModel::ImportState::Kind;
using CheckState = ConnectionModel::Check::State;

// Gives null when no listed app has the id. The pointer leads into the connection's own list, so
// use it at once and don't keep it across a reload of the apps.
const ImportedListing::App *appWithID(const ConnectionModel &connection, const QString &id)
{
    for (const ImportedListing::App &app : connection.apps()) {
        if (app.id == id)
            return &app;
    }
    return nullptr;
}

} // namespace

ConnectPanelModel::ConnectPanelModel(QObject *parent) : QObject(parent), m_tick(new QTimer(this))
{
    // In milliseconds: the texts are compared once a second for as long as this object lives.
    // Before an app is set, apps() is empty and a tick changes nothing.
    m_tick->setInterval(1000);
    connect(m_tick, &QTimer::timeout, this, &ConnectPanelModel::tick);
    m_tick->start();
}

// Delegating first means the timer and its connection exist before setApp sends its signals.
ConnectPanelModel::ConnectPanelModel(AppModel *app, QObject *parent) : ConnectPanelModel(parent)
{
    setApp(app);
}

void ConnectPanelModel::tick()
{
    // One entry per app, an empty one for a row without an import. A text that goes from one
    // wording of its age to the next makes the lists differ and sends changed() once; the ticks in
    // between stay silent, so the view isn't rebuilt every second.
    QStringList lines;
    for (const ConnectAppItem &item : apps())
        lines.append(item.importedLine);
    if (lines == m_importedLines)
        return;
    m_importedLines = lines;
    Q_EMIT changed();
}

void ConnectPanelModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    // The old objects must be let go before the members are overwritten below, or their signals
    // would go on refreshing this panel. Naming this object as receiver also drops the lambda
    // connected further down, as it has this object as its context.
    if (m_app)
        QObject::disconnect(m_app, nullptr, this, nullptr);
    if (m_connection)
        QObject::disconnect(m_connection, nullptr, this, nullptr);
    m_app = app;
    // Null when there is no app or its connection is of another type; the other methods test for
    // that before use.
    m_connection = app ? dynamic_cast<ConnectionModel *>(app->connection()) : nullptr;
    m_earlierFinish = false;
    if (m_app) {
        connect(m_app, &AppModel::projectsChanged, this, &ConnectPanelModel::changed);
        connect(m_app, &AppModel::projectDataChanged, this, &ConnectPanelModel::changed);
        if (ProjectStore *store = m_app->store())
            connect(store, &ProjectStore::revisionChanged, this, &ConnectPanelModel::changed);
    }
    if (ConnectionModel *c = m_connection) {
        // A signal missing from this list leaves the view stale, since changed() is the only
        // notice it gets for values read from the connection. The braced list needs signals of one
        // and the same pointer type, so one that takes arguments must be connected separately.
        for (auto signal : {&ConnectionModel::stepChanged, &ConnectionModel::issuerIDChanged,
                            &ConnectionModel::keyIDChanged, &ConnectionModel::keyFileNameChanged,
                            &ConnectionModel::pemChanged, &ConnectionModel::errorChanged,
                            &ConnectionModel::keyNoticeChanged, &ConnectionModel::checksChanged,
                            &ConnectionModel::appsChanged, &ConnectionModel::importStateChanged,
                            &ConnectionModel::isConnectedChanged, &ConnectionModel::importingAppIDChanged,
                            &ConnectionModel::canTestChanged, &ConnectionModel::isCheckingChanged,
                            &ConnectionModel::changingKeyChanged})
            connect(c, signal, this, &ConnectPanelModel::changed);
        // An import already finished at this moment is hidden by importStatus(). The flag falls at
        // the first state that isn't finished, so the end of a later import shows.
        m_earlierFinish = c->importState().kind == Kind::finished;
        connect(c, &ConnectionModel::importStateChanged, this, [this] {
            if (m_connection && m_connection->importState().kind != Kind::finished)
                m_earlierFinish = false;
        });
    }
    Q_EMIT appChanged();
    Q_EMIT changed();
}

const QStringList &ConnectPanelModel::stepTitles()
{
    static const QStringList titles{QStringLiteral("Create key"), QStringLiteral("Copy IDs"),
                                    QStringLiteral("Select .p8"), QStringLiteral("Test access")};
    return titles;
}

int ConnectPanelModel::step() const
{
    return m_connection ? int(m_connection->step()) : 0;
}

QString ConnectPanelModel::title() const
{
    // A key being changed is still being connected, until it lists its apps; the old key's
    // apps, listed again, are picked from as before.
    if (m_connection && m_connection->isConnected() && m_connection->step() == Step::test
        && !(m_connection->changingKey() && m_connection->apps().isEmpty()))
        return QStringLiteral("Pick an app");
    return QStringLiteral("Connect App Store Connect");
}

QList<ConnectStepChip> ConnectPanelModel::chips() const
{
    const int s = step();
    const bool appsListed = m_connection && !m_connection->apps().isEmpty();
    QList<ConnectStepChip> chips;
    for (int i = 0; i < stepTitles().size(); ++i) {
        // With step 2 and no apps, chips 0 and 1 are done and show "✓", chip 2 is reached and
        // shows "3", and chip 3 shows "4". The last chip has no step after it to mark it done, so
        // listed apps do that instead.
        const bool done = i < s || (i == 3 && appsListed);
        chips.append({.title = stepTitles().at(i),
                      .mark = done ? QStringLiteral("✓") : QString::number(i + 1),
                      .reached = i <= s,
                      .done = done});
    }
    return chips;
}

bool ConnectPanelModel::backShown() const
{
    return step() != int(Step::createKey);
}

// On the test step there is a title only once a check has failed. forward() relies on this: an
// empty title there means there is nothing to try again.
QString ConnectPanelModel::forwardTitle() const
{
    if (!m_connection)
        return {};
    switch (m_connection->step()) {
    case Step::createKey: return QStringLiteral("I have my key →");
    case Step::copyIDs: return QStringLiteral("Continue →");
    case Step::selectKey: return QStringLiteral("Test access →");
    case Step::test: {
        for (const ConnectionModel::Check &check : m_connection->checks()) {
            if (check.state == CheckState::failed)
                return QStringLiteral("Try again");
        }
        return {};
    }
    }
    return {};
}

bool ConnectPanelModel::forwardEnabled() const
{
    if (!m_connection)
        return false;
    switch (m_connection->step()) {
    case Step::createKey: return true;
    case Step::copyIDs: return !m_connection->issuerID().isEmpty() && !m_connection->keyID().isEmpty();
    case Step::selectKey: return m_connection->canTest();
    // True even when no check has failed, so this alone doesn't mean that pressing forward starts
    // anything; forward() also looks at the title.
    case Step::test: return !m_connection->isChecking();
    }
    return false;
}

QString ConnectPanelModel::forwardReason() const
{
    if (!m_connection || forwardEnabled())
        return {};
    const bool idsMissing = m_connection->issuerID().isEmpty() || m_connection->keyID().isEmpty();
    switch (m_connection->step()) {
    case Step::createKey:
    case Step::test: return {};
    case Step::copyIDs: return QStringLiteral("Fill in the Issuer ID and the Key ID to continue.");
    case Step::selectKey:
        // The missing file is named before missing IDs, so one reason shows at a time. If neither
        // is missing and the test still can't run, the reason stays empty.
        if (!m_connection->hasKeyText())
            return QStringLiteral("Choose or drop the key's .p8 file to test it.");
        if (idsMissing)
            return QStringLiteral("Fill in the Issuer ID and the Key ID under “Copy IDs” to test the key.");
        return {};
    }
    return {};
}

QUrl ConnectPanelModel::chooserFolder() const
{
    const QString downloads = m_connection ? m_connection->downloadsFolder() : QString();
    // A folder that is unset or doesn't exist falls back to the home folder.
    if (!downloads.isEmpty() && QFileInfo(downloads).isDir())
        return QUrl::fromLocalFile(downloads);
    return QUrl::fromLocalFile(QDir::homePath());
}

QString ConnectPanelModel::keyNoticeLine() const
{
    // The notice is tested here because it is dereferenced below; the line also goes once the key
    // text is gone.
    if (!m_connection || !m_connection->keyNotice() || !m_connection->hasKeyText())
        return {};
    return QStringLiteral("✓ ") + *m_connection->keyNotice() + QStringLiteral(". Key ID filled in from the file name.");
}

QString ConnectPanelModel::error() const
{
    return m_connection ? m_connection->errorOrEmpty() : QString();
}

bool ConnectPanelModel::hasKeyText() const
{
    return m_connection && m_connection->hasKeyText();
}

QString ConnectPanelModel::keyFileLine() const
{
    // Only a file that is loaded and not yet used: the file of the key in use is no choice to make.
    if (!m_connection || !m_connection->keyFileName() || !m_connection->hasKeyText())
        return {};
    return QStringLiteral("✓ ") + *m_connection->keyFileName();
}

QString ConnectPanelModel::chooseTitle() const
{
    return hasKeyText() ? QStringLiteral("Choose a different file…") : QStringLiteral("Choose .p8…");
}

bool ConnectPanelModel::checksShown() const
{
    // The checks give way to the app list only when both hold: connected, and at least one app
    // listed.
    return !(m_connection && m_connection->isConnected() && !m_connection->apps().isEmpty());
}

QString ConnectPanelModel::appsCountLine() const
{
    if (!m_connection || m_connection->apps().isEmpty())
        return {};
    const qsizetype n = m_connection->apps().size();
    return Phrase::counted(n, u"app")
        + QStringLiteral(" this key can see");
}

QList<ConnectAppItem> ConnectPanelModel::apps() const
{
    QList<ConnectAppItem> items;
    if (!m_connection)
        return items;
    // Read once so that all rows measure their age from the same moment. The application's clock
    // comes first, the system's is the fallback.
    const QDateTime now = m_app && m_app->clock() ? m_app->clock()->now() : QDateTime::currentDateTimeUtc();
    for (const ImportedListing::App &app : m_connection->apps()) {
        ConnectAppItem item{.id = app.id,
                            .name = app.name,
                            .initial = Text::prefix(app.name, 1),
                            .detail = app.bundleID + QStringLiteral(" · ") + app.primaryLocale,
                            .trailing = QStringLiteral("import"),
                            .importedLine = {}};
        // Tested before the existing project, so an app being imported again reads "importing" and
        // has no imported line meanwhile.
        if (m_connection->importingAppID() == app.id) {
            item.trailing = QStringLiteral("importing");
        } else if (const ProjectRecord *project = m_connection->existingProject(app)) {
            item.trailing = QStringLiteral("imported");
            item.importedLine = QStringLiteral("✓ Imported ");
            // Without a recorded time the line stays at "✓ Imported " with nothing after it.
            if (project->lastImportedAt())
                item.importedLine += LocaleNames::relativeDate(*project->lastImportedAt(), now);
        }
        items.append(item);
    }
    return items;
}

bool ConnectPanelModel::importEnabled() const
{
    // The connection runs one import's reads at a time and would ignore a second press meanwhile;
    // the screenshot downloads that follow hold nothing up.
    return m_connection && m_connection->importState().kind != Kind::running && !m_connection->importingAppID();
}

ConnectImportStatus ConnectPanelModel::importStatus() const
{
    ConnectImportStatus status{.kind = QStringLiteral("idle"), .title = {}, .detail = {}, .fraction = 0};
    if (!m_connection)
        return status;
    const ConnectionModel::ImportState &state = m_connection->importState();
    // Leaves before the kind is set below, so an earlier finish reads as "idle" with no texts.
    if (state.kind == Kind::finished && m_earlierFinish)
        return status;
    status.kind = rawValue(state.kind);
    switch (state.kind) {
    case Kind::idle: break;
    case Kind::running:
        status.title = Importer::rawValue(state.stage) + QStringLiteral("…");
        status.detail = QStringLiteral("Read-only. Nothing is written to Apple.");
        break;
    case Kind::downloading:
        status.title = QStringLiteral("Downloading screenshots · ") + QString::number(state.done)
            + QStringLiteral(" of ") + QString::number(state.total);
        status.detail = QStringLiteral("Encrypted on this computer. You can keep working while the rest arrives.");
        // 3 of 12 gives 0.25. A total of 0 is divided as 1, which avoids a division by zero, and
        // the clamp keeps the bar within 0 to 1 whatever the counts are.
        status.fraction = std::clamp(double(state.done) / double(std::max(state.total, 1)), 0.0, 1.0);
        break;
    case Kind::finished:
        status.title = QStringLiteral("✓ Imported in ") + QString::number(state.requests)
            + QStringLiteral(" API calls. Baseline snapshot saved.");
        status.detail = state.message;
        break;
    case Kind::failed: status.title = state.message; break;
    }
    return status;
}

void ConnectPanelModel::chooseStep(int index)
{
    // The range test must come before the cast to Step below, since the index comes from the view.
    if (!m_connection || index < 0 || index > int(Step::test))
        return;
    if (index == int(Step::test) && !m_connection->hasKeyText() && !m_connection->isConnected())
        return;
    m_connection->setStep(Step(index));
}

void ConnectPanelModel::back()
{
    if (!m_connection || m_connection->step() == Step::createKey)
        return;
    // Relies on the steps having consecutive values; the test above keeps it from going below the
    // first.
    m_connection->setStep(Step(int(m_connection->step()) - 1));
}

void ConnectPanelModel::forward()
{
    if (!m_connection || !forwardEnabled())
        return;
    switch (m_connection->step()) {
    case Step::createKey: m_connection->setStep(Step::copyIDs); break;
    case Step::copyIDs: m_connection->setStep(Step::selectKey); break;
    case Step::selectKey:
        // The run marks its first check running before the test step shows, so that the step's
        // own start-up finds a check under way and starts no second run.
        m_connection->startConnectionChecks();
        m_connection->setStep(Step::test);
        break;
    case Step::test:
        // The button counts as enabled whenever no check is running, so without this test a call
        // after checks that passed would run them again.
        if (!forwardTitle().isEmpty())
            m_connection->startConnectionChecks();
        break;
    }
}

void ConnectPanelModel::panelShown()
{
    if (m_connection)
        m_connection->watchDownloadsForKey();
}

void ConnectPanelModel::panelHidden()
{
    if (m_connection)
        m_connection->stopWatchingDownloads();
}

void ConnectPanelModel::testStepShown()
{
    if (!m_connection)
        return;
    // A saved key that is connected but has no key text loaded can't go through the checks here;
    // only its app list is fetched.
    if (m_connection->isConnected() && m_connection->apps().isEmpty() && !m_connection->hasKeyText()) {
        m_connection->reloadApps();
        return;
    }
    if (!m_connection->canTest())
        return;
    for (const ConnectionModel::Check &check : m_connection->checks()) {
        // Any check past waiting means a run is under way or has ended. Coming back to the step
        // then repeats nothing; a failed run is repeated through forward().
        if (check.state != CheckState::waiting)
            return;
    }
    m_connection->startConnectionChecks();
}

bool ConnectPanelModel::dropOnZone(const QList<QUrl> &urls)
{
    if (urls.isEmpty() || !m_connection)
        return false;
    m_connection->loadKeyFile(urls.first());
    // True says that a file was handed over, not that it held a usable key.
    return true;
}

bool ConnectPanelModel::dropOnPanel(const QList<QUrl> &urls)
{
    if (urls.isEmpty() || !m_connection)
        return false;
    QUrl chosen = urls.first();
    for (const QUrl &url : urls) {
        // Dropping notes.txt and then Key.P8 picks the second, as case is ignored. The first match
        // ends the search; with no match the first file stays chosen.
        if (QFileInfo(url.path()).suffix().compare(QLatin1String("p8"), Qt::CaseInsensitive) == 0) {
            chosen = url;
            break;
        }
    }
    m_connection->acceptKeyFile(chosen);
    return true;
}

void ConnectPanelModel::chooseFile(const QUrl &url)
{
    if (url.isEmpty() || !m_connection)
        return;
    m_connection->loadKeyFile(url);
}

void ConnectPanelModel::importApp(const QString &appID)
{
    // Repeats the button's own condition, so a call that arrives while an import is reading starts
    // nothing.
    if (!m_connection || !importEnabled())
        return;
    m_connection->startImport(appID);
}

void ConnectPanelModel::openApp(const QString &appID)
{
    if (!m_connection)
        return;
    // The view passes only an id, so the app is looked up in the current list; an id no longer
    // listed opens nothing.
    if (const ImportedListing::App *app = appWithID(*m_connection, appID))
        m_connection->openExistingProject(*app);
}

void ConnectPanelModel::openAppStoreConnect()
{
    if (m_app)
        m_app->openExternalURL(AppStoreConnectSite::page(QStringLiteral("/access/integrations/api")));
}
