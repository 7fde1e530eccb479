/*
 * Feeds the settings screen with its choices and state and passes the user's actions on to the app
 * model, its App Store Connect connection and the account model. setApp wires those objects'
 * change signals to this class's own, so a choice made here returns to the screen as a signal from
 * its owner rather than from the method that made it. The selected tab, the disconnect question
 * and the last export sentence are kept here, and each is announced only when it really changes.
 * The app may be absent at any time, so the getters then fall back to empty or false values and
 * the actions do nothing to it. An export runs in one pass: check, snapshot the listing, write,
 * then report in the export message.
 */
#include "settings/SettingsModel.h"

#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "settings/AccountModel.h"
#include "settings/Feedback.h"

#include "AppPaths.h"
#include "Clock.h"
#include "ProjectRecord.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QFileInfo>

namespace {

// These labels are shown, stored in m_tab and compared in section(), so each must be spelled in
// one place only.
const QString appearanceTab = QStringLiteral("Appearance");
const QString accountsTab = QStringLiteral("Accounts");
const QString dataTab = QStringLiteral("Data & privacy");
const QString aboutTab = QStringLiteral("About");

} // namespace

// The account model is a child of this object, which deletes it. The folder opener starts as the
// desktop's file manager and stays replaceable through setFolderOpener.
SettingsModel::SettingsModel(QObject *parent)
    : QObject(parent), m_account(new AccountModel(this)), m_tab(appearanceTab),
      m_openFolder([](const QString &folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); })
{
    // Connected once here rather than in setApp, because the account model stays the same when the
    // app changes.
    connect(m_account, &AccountModel::stateChanged, this, &SettingsModel::accountChanged);
}

SettingsModel::~SettingsModel() = default;

void SettingsModel::setApp(AppModel *app)
{
    // Setting the same app again must stop here: the connects below would otherwise add a second
    // set, and each change would be announced twice.
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    // Must run before m_app is replaced, because connection() finds the old connection through the
    // old app.
    if (ConnectionModel *old = connection())
        disconnect(old, nullptr, this, nullptr);
    m_app = app;
    m_account->setApp(app);
    if (m_app) {
        // The listed signals share one signature, which lets a single loop variable hold a pointer
        // to each. A signal with other parameters needs its own connect.
        for (auto changed : {&AppModel::themePreferenceChanged, &AppModel::paletteNameChanged, &AppModel::motionChanged})
            connect(m_app, changed, this, &SettingsModel::appearanceChanged);
        connect(m_app, &AppModel::projectChanged, this, &SettingsModel::projectChanged);
        // The export choices propose the folder last chosen.
        connect(m_app, &AppModel::fileFolderChanged, this, &SettingsModel::projectChanged);
    }
    // From here connection() looks through the new app, and is null when there is none.
    if (ConnectionModel *model = connection()) {
        for (auto changed : {&ConnectionModel::isConnectedChanged, &ConnectionModel::connectedKeyIDChanged,
                             &ConnectionModel::errorChanged})
            connect(model, changed, this, &SettingsModel::keyChanged);
    }
    // Announced even when the new app is null, so that bindings read their fallback values instead
    // of keeping the old app's.
    Q_EMIT appChanged();
    Q_EMIT appearanceChanged();
    Q_EMIT keyChanged();
    Q_EMIT projectChanged();
}

// Null without an app or when the app's link is of another class; callers check before using it.
ConnectionModel *SettingsModel::connection() const
{
    // The app model knows its connection by the narrow link it needs; this screen also keys it.
    return m_app ? dynamic_cast<ConnectionModel *>(m_app->connection()) : nullptr;
}

SettingsTexts SettingsModel::texts()
{
    // Designated initializers have to follow the order in which SettingsTexts declares its fields.
    // A field left out would be an empty string on the screen.
    return {
        .eyebrow = QStringLiteral("Settings · applies to every app"),
        .heading = QStringLiteral("Make the nest yours."),
        .themeLabel = QStringLiteral("Theme"),
        .paletteLabel = QStringLiteral("Nobi's colour"),
        .motionLabel = QStringLiteral("Motion"),
        .motionCaption = QStringLiteral("Reduced shows a still Nobi and no springs. The system's reduce-motion "
                                        "setting always wins."),
        .accountTitle = QStringLiteral("Velmo account"),
        .signIn = QStringLiteral("Sign in"),
        .signOut = QStringLiteral("Sign out"),
        .keyTitle = QStringLiteral("App Store Connect team key"),
        .useDifferentKey = QStringLiteral("Use a different key"),
        .disconnect = QStringLiteral("Disconnect"),
        .revokeHint = QStringLiteral("To revoke it everywhere: App Store Connect → Users and Access → Integrations → "
                                     "revoke the key."),
        .connect = QStringLiteral("Connect App Store Connect"),
        .alwaysAsk = QStringLiteral("Always ask before applying"),
        .alwaysAskCaption = QStringLiteral("Locked on: nothing reaches Apple without a diff and your OK."),
        .privacyHeading = QStringLiteral("Privacy · what leaves this computer"),
        .dataNote = QStringLiteral("Remove an app and everything Velmo keeps for it from Home (right-click → Remove "
                                   "from Velmo). Your data lives in this computer's app container."),
        .showFolder = QStringLiteral("Show in file manager"),
        .reportBug = QStringLiteral("Report a bug"),
        .requestFeature = QStringLiteral("Request a feature"),
    };
}

QList<SettingsChoice> SettingsModel::tabs()
{
    // A tab's label is also its value.
    QList<SettingsChoice> tabs;
    for (const QString &label : {appearanceTab, accountsTab, dataTab, aboutTab})
        tabs.append({label, label});
    return tabs;
}

void SettingsModel::setTab(const QString &tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    Q_EMIT tabChanged();
}

// The comparison is exact: "Accounts" gives "accounts", while "accounts" in lower case matches no
// label and gives "about".
QString SettingsModel::section() const
{
    if (m_tab == appearanceTab)
        return QStringLiteral("appearance");
    if (m_tab == accountsTab)
        return QStringLiteral("accounts");
    if (m_tab == dataTab)
        return QStringLiteral("data");
    return QStringLiteral("about");
}

// --- appearance --------------------------------------------------------------------------------

QList<SettingsChoice> SettingsModel::themeChoices()
{
    return {{QStringLiteral("Match system"), rawValue(ThemePreference::system)},
            {QStringLiteral("Light"), rawValue(ThemePreference::light)},
            {QStringLiteral("Dark"), rawValue(ThemePreference::dark)}};
}

QList<SettingsChoice> SettingsModel::motionChoices()
{
    return {{QStringLiteral("Full"), Motion::rawValue(MotionLevel::full)},
            {QStringLiteral("Calm"), Motion::rawValue(MotionLevel::calm)},
            {QStringLiteral("Reduced"), Motion::rawValue(MotionLevel::reduced)}};
}

QString SettingsModel::theme() const
{
    return m_app ? m_app->themeName() : QString();
}

QString SettingsModel::motion() const
{
    return m_app ? m_app->motionName() : QString();
}

// Built afresh on each read, with the selection found by comparing names. Without an app no swatch
// is selected.
QList<PaletteSwatch> SettingsModel::palettes() const
{
    QList<PaletteSwatch> swatches;
    for (const NobiPalette &palette : NobiPalette::all())
        swatches.append({palette.name, m_app && m_app->paletteName() == palette.name, palette});
    return swatches;
}

// Emits nothing itself: the app's themePreferenceChanged comes back as appearanceChanged, and the
// screen then reads theme() again. Motion and palette choices take the same route.
void SettingsModel::chooseTheme(const QString &raw)
{
    if (m_app)
        m_app->setThemeName(raw);
}

void SettingsModel::chooseMotion(const QString &raw)
{
    if (m_app)
        m_app->setMotionName(raw);
}

void SettingsModel::choosePalette(const QString &name)
{
    if (m_app)
        m_app->setPaletteName(name);
}

// --- accounts ----------------------------------------------------------------------------------

void SettingsModel::signIn()
{
    if (m_app)
        m_app->setShowSignIn(true);
}

QString SettingsModel::accountLine() const
{
    if (!m_account->signedIn())
        return QString();
    const QString email = m_account->email();
    return email.isEmpty() ? QStringLiteral("Signed in") : email;
}

bool SettingsModel::keyConnected() const
{
    const ConnectionModel *model = connection();
    return model && model->isConnected();
}

// Empty exactly when keyConnected() is false. A connected key with the id "K1" reads "Key K1 ·
// stored in this computer's keychain, never synced".
QString SettingsModel::keyLine() const
{
    const ConnectionModel *model = connection();
    if (!model || !model->isConnected())
        return QString();
    // The key id is all of the key that is ever shown.
    return QStringLiteral("Key ") + model->connectedKeyIDOrEmpty()
           + QStringLiteral(" · stored in this computer's keychain, never synced");
}

QString SettingsModel::keyError() const
{
    // Only what is said of the key in use: a new key's failed test is the connect sheet's.
    const ConnectionModel *model = connection();
    return model ? model->keyInUseError() : QString();
}

void SettingsModel::connectKey()
{
    if (m_app)
        m_app->setShowConnect(true);
}

void SettingsModel::useDifferentKey()
{
    // The key change begins before the sheet is shown, so the sheet does not appear at its former
    // step first.
    if (ConnectionModel *model = connection())
        model->beginKeyChange();
    if (m_app)
        m_app->setShowConnect(true);
}

// Only raises the question; the key is untouched until confirmDisconnect.
void SettingsModel::askDisconnect()
{
    if (m_disconnectShown)
        return;
    m_disconnectShown = true;
    Q_EMIT disconnectShownChanged();
}

Confirmation SettingsModel::disconnectConfirmation()
{
    return {
        .title = QStringLiteral("Disconnect App Store Connect?"),
        .message = QStringLiteral("Imported projects stay on this computer. You'll need the .p8 again to reconnect."),
        .confirmTitle = QStringLiteral("Remove the key from this computer"),
        .cancelTitle = QStringLiteral("Cancel"),
        .destructive = true,
    };
}

void SettingsModel::confirmDisconnect()
{
    // Takes the question down first, whatever comes of the disconnect. The outcome reaches the
    // screen through the connection's signals, as keyChanged.
    cancelDisconnect();
    if (ConnectionModel *model = connection())
        model->disconnect();
}

void SettingsModel::cancelDisconnect()
{
    if (!m_disconnectShown)
        return;
    m_disconnectShown = false;
    Q_EMIT disconnectShownChanged();
}

// --- data and privacy --------------------------------------------------------------------------

QString SettingsModel::ascAppID() const
{
    const ProjectRecord *project = m_app ? m_app->project() : nullptr;
    return project ? project->ascAppID().value_or(QString()) : QString();
}

QString SettingsModel::exportHeading() const
{
    const ProjectRecord *project = m_app ? m_app->project() : nullptr;
    return QStringLiteral("Export ") + (project ? project->name() : QStringLiteral("the current app"));
}

// exportTo relies on this check before it dereferences the app and its project.
bool SettingsModel::canExport() const
{
    return m_app && m_app->store() && m_app->project();
}

QList<ExportChoice> SettingsModel::exportChoices() const
{
    const QString name = m_app && m_app->project() ? m_app->project()->name() : QString();
    // The folder last chosen in a chooser, else the documents folder, which is only a name in the
    // user's settings: a home may lack it.
    QString path = m_app ? m_app->chosenFileFolder().value_or(QString()) : QString();
    if (path.isEmpty()) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The condition covers both tests: documents is taken only if it is named and is an
        // existing folder, otherwise home.
        path = !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
    }
    const QDir folder(path);
    QList<ExportChoice> choices;
    for (const ExportFormat format : ListingExport::formats()) {
        const QString proposed = ListingExport::proposedName(format, name);
        // The format travels to QML as a plain number and comes back through exportTo. For a
        // project "Nest" and the folder /data/docs, the fastlane choice proposes "Nest metadata"
        // and the location /data/docs/Nest metadata.
        choices.append({.format = int(format),
                        .title = ListingExport::title(format),
                        .proposedName = proposed,
                        .proposedFolder = QUrl::fromLocalFile(folder.absolutePath()),
                        .proposedLocation = QUrl::fromLocalFile(folder.filePath(proposed)),
                        .folder = format == ExportFormat::fastlane});
    }
    return choices;
}

void SettingsModel::exportTo(int format, const QUrl &destination)
{
    // The number comes from QML and is cast to the enum below, so it is held to the list's range:
    // with four formats, 0 to 3 pass while -1 and 4 are ignored. An ignored call leaves the
    // earlier export message standing.
    if (!canExport() || format < 0 || format >= ListingExport::formats().size())
        return;
    if (!destination.isLocalFile())
        return;
    ProjectRecord *project = m_app->project();
    // The texts and findings are gathered before anything is written, so the writer works from
    // this snapshot and not from the project.
    const ListingExport::Listing listing = ListingExport::listing(*project, m_app->scorecard(project));
    const QString path = destination.toLocalFile();
    // The time comes from the app's clock, not straight from the system. It is passed for every
    // format, though it is meant for the Markdown score line.
    const auto written = ListingExport::write(ExportFormat(format), listing, path,
                                              ListingExport::exportMoment(m_app->clock()->now()));
    if (!written) {
        setExportMessage(QStringLiteral("Export failed: ") + written.error());
        return;
    }
    // Names the last part of the path only: /data/docs/Nest.csv gives "Exported to Nest.csv."
    QString message = QStringLiteral("Exported to ") + QFileInfo(path).fileName() + QLatin1Char('.');
    // The export still counts as done when locales were left out. A code such as "en_US" is
    // skipped for its underscore; the quotes keep even an empty code visible in the sentence.
    if (!written->skippedLocales.isEmpty()) {
        QStringList quoted;
        for (const QString &code : written->skippedLocales)
            quoted.append(QStringLiteral("“") + code + QStringLiteral("”"));
        message += QStringLiteral(" Left out locale codes that can't name a folder: ") + quoted.join(QStringLiteral(", "))
                   + QLatin1Char('.');
    }
    setExportMessage(message);
}

// The same sentence twice in a row sends no second signal, so repeating an export with the same
// outcome changes nothing on the screen.
void SettingsModel::setExportMessage(const QString &message)
{
    if (m_exportMessage == message)
        return;
    m_exportMessage = message;
    Q_EMIT exportMessageChanged();
}

void SettingsModel::showDataFolder()
{
    const AppPaths *paths = m_app ? m_app->services().paths : nullptr;
    // Asked for without creating it: a folder that is not there is ignored.
    if (!paths || !QFileInfo(paths->root()).isDir())
        return;
    // The opener must hold a callable, since calling an empty std::function throws.
    m_openFolder(paths->root());
}

// --- about -------------------------------------------------------------------------------------

QString SettingsModel::aboutText()
{
    return Feedback::aboutText();
}

QUrl SettingsModel::bugURL()
{
    return Feedback::url(Feedback::Kind::bug);
}

QUrl SettingsModel::featureURL()
{
    return Feedback::url(Feedback::Kind::feature);
}

// Links go out through the app model, unlike the data folder, which uses this object's own opener;
// without an app the click does nothing.
void SettingsModel::openLink(const QUrl &url)
{
    if (m_app)
        m_app->openExternalURL(url);
}
