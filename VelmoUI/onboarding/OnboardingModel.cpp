/*
 * Runs the first-run guide from two values, the step and the chosen path; page name, texts and
 * button states are worked out from them on each read and not stored. The setters return early on
 * an equal value and otherwise store first and signal afterwards, so a listener reads the new
 * state. advance(), goBack() and primary() move the step, and finish() marks the onboarding as
 * done, hides it and picks the next screen. Changes in the application model come in through
 * watch(), which also lets a code import that opens a project end the guide. Most actions do
 * nothing while no application model is set.
 */
#include "onboarding/OnboardingModel.h"

#include "app/AccountLink.h"
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "code/CodeModel.h"

#include "ProjectRecord.h"
#include "Settings.h"
#include "listing/AppStoreCategory.h"
#include "text/Text.h"

#include <QCoreApplication>

#include <algorithm>

// The arguments are read once, here, so the QCoreApplication must exist before the model is
// created. Only the exact argument "-demo" counts.
OnboardingModel::OnboardingModel(QObject *parent)
    : QObject(parent)
    , m_launchedAsDemo(QCoreApplication::arguments().contains(QStringLiteral("-demo")))
{
}

// The delegated constructor sets the demo flag first; setApp then connects the watches. Its
// signals fire during construction, before outside code can have connected to them.
OnboardingModel::OnboardingModel(AppModel *app, QObject *parent)
    : OnboardingModel(parent)
{
    setApp(app);
}

// These strings serve the QML property, the path cards and the usage events, so changing one
// changes all three.
QString OnboardingModel::rawValue(Path path)
{
    switch (path) {
    case Path::connect:
        return QStringLiteral("connect");
    case Path::xcode:
        return QStringLiteral("xcode");
    case Path::prePublish:
        return QStringLiteral("prePublish");
    }
    return {};
}

// Compares against rawValue(), which keeps the spelling in one place. The match is case-sensitive:
// "prepublish" gives no path.
std::optional<OnboardingModel::Path> OnboardingModel::pathFromRaw(const QString &raw)
{
    for (const Path path : {Path::connect, Path::xcode, Path::prePublish}) {
        if (rawValue(path) == raw)
            return path;
    }
    return std::nullopt;
}

// The number of names is the total in the footer's "Step 2 of 3", and their lower-case forms are
// the step names in the usage events.
QStringList OnboardingModel::names()
{
    return {QStringLiteral("Welcome"), QStringLiteral("Start"), QStringLiteral("Setup")};
}

// --- state -----------------------------------------------------------------------------------------

void OnboardingModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    m_app = app;
    // The watches move to the new model before anyone is told, so a listener that reacts to
    // appChanged finds them in place. A null model is accepted and only drops the old watches.
    watch();
    Q_EMIT appChanged();
    Q_EMIT demoChanged();
    Q_EMIT changed();
}

void OnboardingModel::watch()
{
    // Without this, a former application model that is still alive would keep driving this one,
    // and setting a model again would double its handlers.
    for (const QMetaObject::Connection &c : std::as_const(m_watches))
        disconnect(c);
    m_watches.clear();
    // Records whether an import is already open, so that importChanged() also notices the closing
    // of one that began before this model was attached.
    m_importPending = m_app && m_app->codeImport().has_value();
    if (!m_app)
        return;
    m_watches << connect(m_app, &AppModel::codeImportChanged, this, &OnboardingModel::importChanged);
    // A value already there when the view is first shown is not applied; later ones are.
    m_watches << connect(m_app, &AppModel::demoOnboardingStepChanged, this, [this] {
        // Emitted even when the step has been cleared, because demo() depends on whether there is
        // one.
        Q_EMIT demoChanged();
        if (const std::optional<int> step = m_app->demoOnboardingStep()) {
            // The path is set before the step because setStep() logs an event that includes the
            // path. A negative step becomes 0.
            setPath(Path::prePublish);
            setStep(std::max(0, *step));
        }
    });
    m_watches << connect(m_app, &AppModel::demoOnboardingNameChanged, this, [this] {
        if (const std::optional<QString> name = m_app->demoOnboardingName()) {
            setNewName(*name);
            setNewCategory(QStringLiteral("Health & Fitness"));
        }
    });
    // The import state feeds the primary button's title and the mascot's mood, so its change is
    // passed on as changed().
    if (ConnectionModel *connection = connectionModel())
        m_watches << connect(connection, &ConnectionModel::importStateChanged, this, &OnboardingModel::changed);
}

// Null without an application model, without a connection, or when the connection is of another
// type; the callers test for it.
ConnectionModel *OnboardingModel::connectionModel() const
{
    return m_app ? dynamic_cast<ConnectionModel *>(m_app->connection()) : nullptr;
}

bool OnboardingModel::importFinished() const
{
    const ConnectionModel *connection = connectionModel();
    return connection && connection->importState().kind == ConnectionModel::ImportState::Kind::finished;
}

// Setting the current step again logs nothing, which is why the first page needs shown() for its
// event. The lower bound is left to the callers: goBack() stops at 0 and the demo handler clamps.
void OnboardingModel::setStep(int step)
{
    if (m_step == step)
        return;
    m_step = step;
    Q_EMIT stepChanged();
    Q_EMIT changed();
    logStep(QStringLiteral("onboarding_step"));
}

void OnboardingModel::setPath(Path path)
{
    if (m_path == path)
        return;
    m_path = path;
    Q_EMIT pathChanged();
    Q_EMIT changed();
}

// An unknown name is ignored and the current path stays.
void OnboardingModel::setPathName(const QString &raw)
{
    if (const std::optional<Path> path = pathFromRaw(raw))
        setPath(*path);
}

// canContinue() depends on the name, so changed() is emitted as well to refresh the footer's
// button.
void OnboardingModel::setNewName(const QString &name)
{
    if (m_newName == name)
        return;
    m_newName = name;
    Q_EMIT newNameChanged();
    Q_EMIT changed();
}

// Nothing that is refreshed by changed() reads the category, so its own signal is enough.
void OnboardingModel::setNewCategory(const QString &category)
{
    if (m_newCategory == category)
        return;
    m_newCategory = category;
    Q_EMIT newCategoryChanged();
}

bool OnboardingModel::demo() const
{
    return m_launchedAsDemo || (m_app && m_app->demoOnboardingStep().has_value());
}

void OnboardingModel::setLaunchedAsDemo(bool demo)
{
    if (m_launchedAsDemo == demo)
        return;
    m_launchedAsDemo = demo;
    Q_EMIT demoChanged();
}

// --- what each step shows --------------------------------------------------------------------------

QString OnboardingModel::page() const
{
    if (m_step == 0)
        return QStringLiteral("welcome");
    if (m_step == 1)
        return QStringLiteral("path");
    // Reached from step 2 on, where the path decides which setup page is shown.
    switch (m_path) {
    case Path::connect:
        return QStringLiteral("connect");
    case Path::xcode:
        return QStringLiteral("xcode");
    case Path::prePublish:
        return QStringLiteral("draft");
    }
    return {};
}

QString OnboardingModel::mascotLine() const
{
    if (m_step == 0)
        return QStringLiteral("Hoo! I'm Nobi. I read App Store listings for a living.");
    if (m_step == 1)
        return QStringLiteral("Got an app already, or starting from an idea?");
    switch (m_path) {
    case Path::connect:
        return QStringLiteral("Your .p8 goes in the keychain. I never send it anywhere.");
    case Path::xcode:
        return QStringLiteral("I read your project here. Your code never leaves this computer.");
    case Path::prePublish:
        return QStringLiteral("Name it. We'll fill the rest together.");
    }
    return {};
}

QString OnboardingModel::mascotMood() const
{
    if (m_step == 0)
        return QStringLiteral("wave");
    if (m_step == 1)
        return QStringLiteral("idle");
    switch (m_path) {
    case Path::xcode:
        return QStringLiteral("scan");
    case Path::prePublish:
        return QStringLiteral("clip");
    case Path::connect: {
        const ConnectionModel *connection = connectionModel();
        // The scanning mood holds only while the import is idle. Any other import state, or no
        // connection at all, gives "clip".
        if (connection && connection->importState().kind == ConnectionModel::ImportState::Kind::idle)
            return QStringLiteral("scan");
        return QStringLiteral("clip");
    }
    }
    return {};
}

QString OnboardingModel::footerNote() const
{
    if (m_step == 0)
        return QStringLiteral("Takes about a minute \u00B7 no sign-up");
    if (m_step == 2) {
        switch (m_path) {
        case Path::connect:
            return QStringLiteral("Your key stays in the keychain on this computer.");
        case Path::xcode:
            return QStringLiteral("Read on this computer \u00B7 never uploaded");
        case Path::prePublish:
            return QStringLiteral("Local draft \u00B7 autosaved");
        }
    }
    // The welcome and setup steps have returned by now, so this serves step 1: "Step 2 of 3".
    return QStringLiteral("Step ") + QString::number(m_step + 1) + QStringLiteral(" of ")
        + QString::number(names().size());
}

// Only the setup page of the idea path can hold the user back, while the name is blank; everywhere
// else the answer is true.
bool OnboardingModel::canContinue() const
{
    // Line breaks count as blank too: a name of only line breaks would make a project that shows
    // no name.
    return !(m_step == 2 && m_path == Path::prePublish && Text::trimmed(m_newName).isEmpty());
}

QString OnboardingModel::skipTitle() const
{
    if (m_step != 2)
        return {};
    return m_path == Path::connect ? QStringLiteral("Set up later") : QStringLiteral("Skip, look around first");
}

// An empty title means no primary button. On the setup page that is the case for the Xcode path,
// which importChanged() ends instead, and for the connect path until its import has finished.
QString OnboardingModel::primaryTitle() const
{
    if (m_step < 2 || m_path == Path::prePublish) {
        if (m_step == 0)
            return QStringLiteral("Let's go");
        if (m_step == 2)
            return QStringLiteral("Create & audit");
        return QStringLiteral("Continue");
    }
    if (m_path == Path::connect && importFinished())
        return QStringLiteral("Run first audit");
    return {};
}

// Splits the cases as primaryTitle() does: where a title is always present the name decides,
// elsewhere the button is enabled exactly when it has a title.
bool OnboardingModel::primaryEnabled() const
{
    if (m_step < 2 || m_path == Path::prePublish)
        return canContinue();
    return !primaryTitle().isEmpty();
}

QList<OnboardingPathCard> OnboardingModel::pathCards()
{
    return {
        {.path = rawValue(Path::connect),
         .glyph = QStringLiteral("\u21C4"),
         .title = QStringLiteral("My app is on App Store Connect"),
         .subtitle = QStringLiteral("Connect a Team Key. I import the whole listing and audit it right away.")},
        {.path = rawValue(Path::xcode),
         .glyph = QStringLiteral("\u2318"),
         .title = QStringLiteral("I have the Xcode project"),
         .subtitle = QStringLiteral("Pick the project folder. I read the name, bundle ID, languages and permissions "
                                    "here. No Apple key needed.")},
        {.path = rawValue(Path::prePublish),
         .glyph = QStringLiteral("+"),
         .title = QStringLiteral("Starting from an idea"),
         .subtitle = QStringLiteral("No project or Apple account yet. Draft the listing locally, connect later.")},
    };
}

QStringList OnboardingModel::categoryChoices()
{
    return AppStoreCategory::all();
}

QList<SettingsChoice> OnboardingModel::appearanceChoices()
{
    return {{QStringLiteral("Match system"), QStringLiteral("system")},
            {QStringLiteral("Light"), QStringLiteral("light")},
            {QStringLiteral("Dark"), QStringLiteral("dark")}};
}

QStringList OnboardingModel::welcomeChips()
{
    return {QStringLiteral("Nothing reaches Apple without your OK")};
}

// Takes 34% of the width, kept between 300 and 470: 1000 gives 340, 800 would give 272 and becomes
// 300, 1500 would give 510 and becomes 470.
double OnboardingModel::mascotPanelWidth(double availableWidth)
{
    return std::clamp(0.34 * availableWidth, 300.0, 470.0);
}

// Takes 38% of the height, kept between 180 and 340: 700 gives 266, 400 is raised to 180 and 1000
// is cut to 340.
double OnboardingModel::mascotSize(double availableHeight)
{
    return std::clamp(0.38 * availableHeight, 180.0, 340.0);
}

// --- moving on -------------------------------------------------------------------------------------

void OnboardingModel::shown()
{
    logStep(QStringLiteral("onboarding_step"));
}

void OnboardingModel::advance()
{
    // Checked here too, since QML can call advance() directly and not only through the button.
    if (!canContinue())
        return;
    if (m_step == 2 && m_path == Path::prePublish) {
        // The name is trimmed in the same way as in canContinue(), so it cannot be blank at this
        // point. The project is created before finish(true), which goes to the audit screen.
        if (m_app)
            m_app->createProject(Text::trimmed(m_newName), QStringLiteral("iOS"), m_newCategory, QStringLiteral("en-US"));
        finish(true);
        return;
    }
    setStep(m_step + 1);
}

void OnboardingModel::goBack()
{
    if (m_step >= 1)
        setStep(m_step - 1);
}

// On the setup pages of the other two paths there is no further step: connect finishes once its
// import is done, and Xcode does nothing here.
void OnboardingModel::primary()
{
    if (m_step < 2 || m_path == Path::prePublish)
        advance();
    else if (m_path == Path::connect && importFinished())
        finish(true);
}

void OnboardingModel::finish(bool audit)
{
    if (!m_app)
        return;
    // The flag is sent as "1" or "0" because the event's properties are strings.
    logStep(QStringLiteral("onboarding_complete"), {{QStringLiteral("audit"), audit ? QStringLiteral("1") : QStringLiteral("0")}});
    m_app->settings()->setValue(Settings::onboardedKey, true);
    m_app->setShowOnboarding(false);
    // Without an open project the model shows home instead of the audit.
    m_app->setScreen(audit ? Screen::audit : Screen::home);
}

void OnboardingModel::logStep(const QString &event, const QMap<QString, QString> &extra)
{
    AccountLink *account = m_app ? m_app->account() : nullptr;
    if (!account)
        return;
    const QStringList all = names();
    // The name lookup is capped at the last entry, since a demo step may be higher: step 5 is
    // logged as "setup" with index "5".
    QMap<QString, QString> properties{
        {QStringLiteral("step"), all.at(std::min<qsizetype>(m_step, all.size() - 1)).toLower()},
        {QStringLiteral("index"), QString::number(m_step)},
        {QStringLiteral("path"), rawValue(m_path)},
    };
    // Must follow the base properties, because insert() replaces the values of keys that are
    // already there.
    properties.insert(extra);
    account->track(event, properties);
}

// --- the pages' actions ----------------------------------------------------------------------------

void OnboardingModel::choosePalette(const QString &name)
{
    if (m_app)
        m_app->setPaletteName(name);
}

void OnboardingModel::chooseAppearance(const QString &raw)
{
    if (m_app)
        m_app->setThemeName(raw);
}

void OnboardingModel::exploreSample()
{
    if (!m_app)
        return;
    // Logged before finish(), so the choice of the sample precedes the completion event.
    logStep(QStringLiteral("sample_chosen"));
    m_app->addSampleProject();
    finish(true);
}

void OnboardingModel::chooseProjectFolder()
{
    if (!m_app)
        return;
    ProjectRecord *open = m_app->project();
    // Must be noted before the import starts, as importChanged() compares the project open
    // afterwards with it. The id is kept and not the pointer, so the comparison does not depend on
    // the old record still existing.
    m_projectBeforeImport = open ? std::optional<QUuid>(open->id()) : std::nullopt;
    CodeModel(m_app).startCodeImport();
}

void OnboardingModel::importChanged()
{
    const bool pending = m_app && m_app->codeImport().has_value();
    // True only on the change from an open import to none. The stored flag is updated before the
    // early return below, so the next call compares with the latest state.
    const bool closed = m_importPending && !pending;
    m_importPending = pending;
    if (!closed || !m_app || !m_app->showOnboarding())
        return;
    // Only a project other than the one open before the import ends the onboarding.
    ProjectRecord *open = m_app->project();
    // With no project open before, any project open now ends the guide. If the same project is
    // still open, as after an import that opened nothing new, the user stays on the page.
    if (open && (!m_projectBeforeImport || open->id() != *m_projectBeforeImport))
        finish(true);
}
