/*
 * Drives a wizard that puts a project on the App Store: a bundle ID is chosen, looked up at Apple
 * and registered if the team lacks it, then the app the user creates by hand on the website is
 * found and linked. The texts are computed afresh from the current state on each call, and changes
 * of that state are announced through changed(). The network steps are coroutines that share
 * m_working as a gate against overlapping runs and m_error for what went wrong. The step moves
 * forward only on a successful answer, apart from continueToCreate(), which skips registration for
 * an ID the team already has. A listener or a suspension may outlive the model, so the coroutines
 * test a QPointer to it before touching it again.
 */
#include "connect/AppStoreSetupSheetModel.h"

#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "connect/AppStoreConnectSite.h"
#include "connect/InlineBold.h"

#include "AccountStore.h"
#include "ASCClient.h"
#include "ASCError.h"
#include "Clock.h"
#include "Devices.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "listing/BundleIdentifier.h"
#include "text/Text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

#include <unicode/locid.h>
#include <unicode/unistr.h>

// Every awaited call is started in a statement of its own first: GCC 12 mishandles some
// temporaries of the call that live across a suspension.

namespace {

QString fromICU(const icu::UnicodeString &text)
{
    // ICU and Qt both hold UTF-16, so the buffer can be read as QChars and length() counts the
    // same units. The length is passed because getBuffer() promises no terminating null; the
    // constructor copies, so the result does not depend on `text`.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

AppStoreSetupSheetModel::AppStoreSetupSheetModel(QObject *parent) : QObject(parent) {}

// The project given here wins: it is in place before setApp() runs, which falls back on the app's
// open project only when there is none.
AppStoreSetupSheetModel::AppStoreSetupSheetModel(AppModel *app, ProjectRecord *project, QObject *parent)
    : QObject(parent), m_project(project)
{
    setApp(app);
}

void AppStoreSetupSheetModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    m_app = app;
    // A project once set is kept when the app changes later.
    if (!m_project && app)
        m_project = app->project();
    if (ConnectionModel *c = connection())
        connect(c, &ConnectionModel::isConnectedChanged, this, &AppStoreSetupSheetModel::appChanged);
    guessCompany();
    Q_EMIT appChanged();
    Q_EMIT changed();
}

ConnectionModel *AppStoreSetupSheetModel::connection() const
{
    // Null without an app, and also when the app's connection is of another type. Callers treat
    // both as not connected.
    return m_app ? dynamic_cast<ConnectionModel *>(m_app->connection()) : nullptr;
}

void AppStoreSetupSheetModel::setStep(Step step)
{
    if (m_step == step)
        return;
    m_step = step;
    Q_EMIT changed();
}

void AppStoreSetupSheetModel::setWorking(bool working)
{
    // One flag serves all the coroutines here: while one runs, the others return at once, and the
    // button titles that depend on it show their busy text.
    if (m_working == working)
        return;
    m_working = working;
    Q_EMIT changed();
}

void AppStoreSetupSheetModel::setError(std::optional<QString> error)
{
    if (m_error == error)
        return;
    m_error = std::move(error);
    Q_EMIT changed();
}

// --- texts ----------------------------------------------------------------------------------

QString AppStoreSetupSheetModel::stepTitle() const
{
    switch (m_step) {
    case Step::bundle: return QStringLiteral("Choose your bundle ID");
    case Step::registerID: return QStringLiteral("Register it with Apple");
    case Step::create: return QStringLiteral("Create the app in App Store Connect");
    case Step::link: return QStringLiteral("Link it to this project");
    case Step::done: return QStringLiteral("Linked. Ready for the first push.");
    }
    return {};
}

QString AppStoreSetupSheetModel::eyebrow() const
{
    const QString name = m_project ? Text::uppered(m_project->name()) : QString();
    return QStringLiteral("PUT ") + name + QStringLiteral(" ON THE APP STORE");
}

QList<SetupStepItem> AppStoreSetupSheetModel::indicator() const
{
    static const QStringList labels{QStringLiteral("Bundle ID"), QStringLiteral("Register"),
                                    QStringLiteral("Create app"), QStringLiteral("Link")};
    // With an index of 2, the first two items carry ✓, the third shows "3" and is the current one,
    // and the fourth shows "4" and is not reached. An index of 4 ticks all four and leaves none
    // current.
    const int s = stepIndex();
    QList<SetupStepItem> items;
    for (int i = 0; i < labels.size(); ++i) {
        items.append({.label = labels.at(i),
                      .mark = i < s ? QStringLiteral("✓") : QString::number(i + 1),
                      .reached = i <= s,
                      .current = i == s});
    }
    return items;
}

bool AppStoreSetupSheetModel::connected() const
{
    const ConnectionModel *c = connection();
    return c && c->isConnected();
}

QString AppStoreSetupSheetModel::codeLine() const
{
    // The last test also guards the dereference below: a project with code attached may still have
    // no bundle ID.
    if (!m_project || !m_project->codeBookmark() || !m_project->bundleID())
        return {};
    return QStringLiteral("From your Xcode project: ") + *m_project->bundleID();
}

QString AppStoreSetupSheetModel::statusLine() const
{
    // The line is either the problem with the ID or a summary of what would be registered.
    // statusIsProblem() asks the same validate(), so the text and its styling cannot disagree.
    if (const std::optional<QString> problem = BundleIdentifier::validate(m_bundleID))
        return *problem;
    return QStringLiteral("Platform: ") + platformLabel(platform())
        + QStringLiteral(" (from the devices this app runs on) · Name in Apple's list: ")
        + BundleIdentifier::registrationName(appName());
}

bool AppStoreSetupSheetModel::statusIsProblem() const
{
    return BundleIdentifier::validate(m_bundleID).has_value();
}

QString AppStoreSetupSheetModel::checkTitle() const
{
    return m_working ? QStringLiteral("Checking…") : QStringLiteral("Check with Apple →");
}

bool AppStoreSetupSheetModel::canCheck() const
{
    // Covers the busy flag and the form of the ID only. A missing connection is not tested here;
    // checkWithApple() then returns without doing anything.
    return !m_working && !statusIsProblem();
}

QString AppStoreSetupSheetModel::registerNote() const
{
    const QString id = trimmedBundleID();
    // Set by the last successful checkWithApple(). It also decides the way on: continueToCreate()
    // works only when it is true, askToRegister() only when it is false.
    if (m_alreadyInTeam)
        return QStringLiteral("✓ ") + id
            + QStringLiteral(" is already registered in your team. Velmo will use it; nothing new is created.");
    return id + QStringLiteral(" isn't registered yet. Registering adds it to your Apple Developer account as ")
        + platformLabel(platform())
        + QStringLiteral(". If another developer already owns it, Apple will say so and you can pick another.");
}

QString AppStoreSetupSheetModel::registerTitle() const
{
    if (m_working)
        return QStringLiteral("Registering…");
    return QStringLiteral("Register ") + trimmedBundleID() + QStringLiteral("…");
}

Confirmation AppStoreSetupSheetModel::confirmation() const
{
    // Only describes the question; m_confirmRegister tells whether it is being asked.
    const QString id = trimmedBundleID();
    return Confirmation{
        .title = QStringLiteral("Register ") + id + QStringLiteral(" with Apple?"),
        .message = QStringLiteral("This adds the identifier to your Apple Developer account (Certificates, "
                                  "Identifiers & Profiles) as ")
            + platformLabel(platform())
            + QStringLiteral(". It can't be renamed, and it must match your Xcode project's bundle identifier."),
        .confirmTitle = QStringLiteral("Register ") + id,
        .cancelTitle = QStringLiteral("Cancel"),
        .destructive = false,
    };
}

QList<SetupInstruction> AppStoreSetupSheetModel::instructions() const
{
    const QString name = appName();
    const QString id = trimmedBundleID();
    const QString code = sku();
    // A row given a `copy` value gets a copy button. The text goes through inlineBold(), while
    // copyValue stays the plain value for the clipboard. "Copied ✓" is matched by value, not by
    // row, so two rows offering the same value would both show it.
    const auto row = [this](int number, const QString &text, std::optional<QString> copy = std::nullopt) {
        return SetupInstruction{
            .number = number,
            .text = inlineBold(text),
            .hasCopy = copy.has_value(),
            .copyValue = copy.value_or(QString()),
            .copyTitle = copy && m_copied == copy ? QStringLiteral("Copied ✓") : QStringLiteral("Copy"),
        };
    };
    return {
        row(1, QStringLiteral("Open App Store Connect and sign in, then go to **Apps**.")),
        row(2, QStringLiteral("Click the blue **+** next to Apps, then **New App**.")),
        row(3, QStringLiteral("**Platforms:** tick ") + platformLabel(platform()) + QStringLiteral(".")),
        row(4, QStringLiteral("**Name:** ") + name, name),
        row(5, QStringLiteral("**Primary Language:** ") + primaryLanguage()),
        row(6,
            QStringLiteral("**Bundle ID:** choose ") + id
                + QStringLiteral(" from the list. If it isn't there yet, reload the page; Apple can take a minute."),
            id),
        row(7, QStringLiteral("**SKU:** ") + code + QStringLiteral(". Only you see it; any unique code works."), code),
        row(8, QStringLiteral("**User Access:** Full Access, then click **Create**.")),
        row(9, QStringLiteral("Come back here and click **I've created it, find it**.")),
    };
}

QString AppStoreSetupSheetModel::hint() const
{
    const QString name = m_project ? m_project->name() : QString();
    return QStringLiteral("If Apple says the name is taken, use a name you'd accept (e.g. \"") + name
        + QStringLiteral(": …\"). You can change it later in Listing.");
}

QString AppStoreSetupSheetModel::findTitle() const
{
    return m_working ? QStringLiteral("Looking…") : QStringLiteral("I've created it, find it →");
}

QString AppStoreSetupSheetModel::linkNote() const
{
    if (!m_found)
        return {};
    return QStringLiteral("Found ") + m_found->name + QStringLiteral(" (") + m_found->bundleID
        + QStringLiteral(") in App Store Connect. Linking keeps everything you've written here; App Store Connect's "
                         "(mostly empty) new app becomes the starting point, so your whole listing shows up as the "
                         "first version's changes.");
}

QString AppStoreSetupSheetModel::linkTitle() const
{
    if (m_working)
        return QStringLiteral("Linking…");
    return QStringLiteral("Link ") + (m_project ? m_project->name() : QString()) + QStringLiteral(" to it");
}

QString AppStoreSetupSheetModel::doneNote() const
{
    if (!m_project)
        return {};
    return m_project->name() + QStringLiteral(" is linked to App Store Connect as version ") + m_project->version()
        + QStringLiteral(". Nothing has been sent yet: review the exact changes, then apply them. Add a build in "
                         "Updates before submitting.");
}

// --- derived values -------------------------------------------------------------------------

QString AppStoreSetupSheetModel::appName() const
{
    if (!m_project)
        return {};
    // The open listing's name in the locale it shows; the project's name for any other project.
    if (m_app && m_app->store() && m_app->project() == m_project && !m_app->listingLocale().isEmpty())
        return m_app->store()->value(m_project, ListingFieldKey::name, m_app->listingLocale());
    // Also reached for the open project while there is no store or no listing locale.
    return m_project->name();
}

QString AppStoreSetupSheetModel::platform() const
{
    // Without a project or a store the iPhone alone is assumed, which gives "IOS". Otherwise
    // iPhone and mac together give "UNIVERSAL", mac alone "MAC_OS", iPad alone "IOS"; a list with
    // none of the three ends at "IOS" as well.
    QList<DeviceFamily> families{DeviceFamily::iPhone};
    if (m_project && m_app && m_app->store())
        families = projectDevices(*m_project).families;
    const bool mac = families.contains(DeviceFamily::mac);
    const bool touch = families.contains(DeviceFamily::iPhone) || families.contains(DeviceFamily::iPad);
    if (mac && touch)
        return QStringLiteral("UNIVERSAL");
    if (mac)
        return QStringLiteral("MAC_OS");
    return QStringLiteral("IOS");
}

QString AppStoreSetupSheetModel::platformLabel(const QString &platform)
{
    if (platform == QLatin1String("IOS"))
        return QStringLiteral("iOS");
    if (platform == QLatin1String("MAC_OS"))
        return QStringLiteral("macOS");
    if (platform == QLatin1String("UNIVERSAL"))
        return QStringLiteral("iOS and macOS");
    // A code without a label here is shown as it is rather than dropped.
    return platform;
}

QString AppStoreSetupSheetModel::primaryLanguage() const
{
    const QString code = m_project ? m_project->primaryLocale() : QString();
    if (code.isEmpty())
        return code;
    // A code such as "en-US" becomes "en_US", the form ICU uses for its own locale names, and is
    // shown as "English (United States)". The comparison below rewrites the code the same way, or
    // an echoed code would not be recognised.
    const icu::Locale locale(QString(code).replace(u'-', u'_').toUtf8().constData());
    icu::UnicodeString name;
    locale.getDisplayName(icu::Locale("en"), name);
    const QString shown = fromICU(name);
    // ICU echoes a code it has no name for.
    if (shown.isEmpty() || shown.compare(QString(code).replace(u'-', u'_'), Qt::CaseInsensitive) == 0)
        return code;
    return shown;
}

QString AppStoreSetupSheetModel::sku() const
{
    const QString name = m_project ? m_project->name() : QString();
    // The app's clock is preferred, with the system's as the fallback. The year is taken in local
    // time: 23:30 UTC on 31 December already belongs to the next year one hour east.
    const QDateTime now = m_app && m_app->clock() ? m_app->clock()->now() : QDateTime::currentDateTime();
    return BundleIdentifier::sku(name, now.toLocalTime().date().year());
}

QString AppStoreSetupSheetModel::trimmedBundleID() const
{
    // Requests and texts use this form, while m_bundleID keeps exactly what was typed, so the
    // field does not change under the user's cursor.
    return Text::trimmedWhitespace(m_bundleID);
}

// --- the bundle step ------------------------------------------------------------------------

QString AppStoreSetupSheetModel::companyFromCopyright(const QString &copyright)
{
    // Strips the sign and the year or range of years at the start: "© 2021-2024 Acme" and "(c)
    // 2020 Acme" both leave "Acme". The year is required for a match, so "© Acme" stays whole. "©
    // 2024" leaves nothing, which sends guessCompany() on to the mail domain. The Unicode option
    // lets \s match spaces such as the no-break space.
    static const QRegularExpression lead(QStringLiteral("^[©\\s]*(\\(c\\))?\\s*\\d{4}(\\s*[-–]\\s*\\d{4})?\\s*"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    return QString(copyright).remove(lead);
}

// A domain that anyone can have an address at says nothing about the user's company, so
// guessCompany() passes it over.
bool AppStoreSetupSheetModel::isPublicMailDomain(const QString &domain)
{
    static const QSet<QString> domains{
        QStringLiteral("gmail.com"),   QStringLiteral("googlemail.com"), QStringLiteral("icloud.com"),
        QStringLiteral("me.com"),      QStringLiteral("mac.com"),        QStringLiteral("outlook.com"),
        QStringLiteral("hotmail.com"), QStringLiteral("live.com"),       QStringLiteral("yahoo.com"),
        QStringLiteral("proton.me"),   QStringLiteral("protonmail.com"), QStringLiteral("aol.com"),
    };
    return domains.contains(domain);
}

void AppStoreSetupSheetModel::guessCompany()
{
    if (!m_project)
        return;
    // An ID the project already has is taken over, as long as the project is not linked to an app
    // yet. Marking it as edited keeps the suggestion below, and later changes of the company, from
    // replacing it.
    if (m_project->bundleID() && !m_project->bundleID()->isEmpty() && !m_project->ascAppID()) {
        m_bundleID = *m_project->bundleID();
        m_edited = true;
    }
    const QString fromCopyright = companyFromCopyright(m_project->copyright());
    std::optional<QString> domain;
    if (const AccountStore *account = m_app ? m_app->services().accountStore : nullptr; account && account->email()) {
        const QStringList pieces = account->email()->split(u'@', Qt::SkipEmptyParts);
        if (!pieces.isEmpty())
            domain = pieces.last();
    }
    if (!Text::trimmedWhitespace(fromCopyright).isEmpty())
        m_company = fromCopyright;
    else if (domain && !isPublicMailDomain(*domain))
        m_company = *domain;
    else
        m_company.clear();
    // Comes after the company is settled, because the suggestion is made from it.
    if (!m_edited)
        m_bundleID = BundleIdentifier::make(m_company, appName());
    Q_EMIT changed();
}

void AppStoreSetupSheetModel::setCompany(const QString &company)
{
    if (m_company == company)
        return;
    m_company = company;
    // The suggested ID follows the company while it is typed, until the user edits the ID; from
    // then on it is left alone.
    if (!m_edited)
        m_bundleID = BundleIdentifier::make(m_company, appName());
    Q_EMIT changed();
}

void AppStoreSetupSheetModel::editBundleID(const QString &text)
{
    // Both tests are needed: entering the very text that was suggested still counts as an edit,
    // and pins the ID against later changes of the company.
    if (m_bundleID == text && m_edited)
        return;
    m_bundleID = text;
    m_edited = true;
    Q_EMIT changed();
}

QCoro::Task<> AppStoreSetupSheetModel::checkWithApple()
{
    const ConnectionModel *c = connection();
    // Owned by the coroutine's frame, so the client lives on across the suspension for the writer
    // that is built on it.
    std::unique_ptr<ASCClient> client = c ? c->client() : nullptr;
    if (!client || m_working || statusIsProblem())
        co_return;
    const QPointer<AppStoreSetupSheetModel> self(this);
    // Raised before the first suspension, so a second click finds the gate closed. The signal it
    // emits runs listeners at once, hence the check straight after.
    setWorking(true);
    if (!self)
        co_return;
    setError(std::nullopt);
    if (!self)
        co_return;
    Writer writer(*client, m_app->services().sleeper);
    auto finding = writer.findBundleID(trimmedBundleID());
    const ASCResult<QList<RegisteredBundleID>> found = co_await finding;
    if (!self)
        co_return;
    if (found) {
        // An empty list is a successful answer too, and the step moves on either way. It says only
        // that the team lacks the ID; whether another developer owns it shows when registering.
        m_alreadyInTeam = !found->isEmpty();
        m_registered = found->isEmpty() ? std::nullopt : std::optional<RegisteredBundleID>(found->first());
        setStep(Step::registerID);
    } else {
        // The step stays at the bundle ID, so the user can correct it or try again.
        setError(failureSentence(found.error(), QStringLiteral("App Store Connect refused the request.")));
    }
    if (!self)
        co_return;
    setWorking(false);
    if (!self)
        co_return;
    Q_EMIT changed();
}

void AppStoreSetupSheetModel::askToRegister()
{
    // The question is not raised while a request runs, for an ID the team already has, or a second
    // time while it is open.
    if (m_working || m_alreadyInTeam || m_confirmRegister)
        return;
    m_confirmRegister = true;
    Q_EMIT changed();
}

void AppStoreSetupSheetModel::cancelRegistration()
{
    if (!m_confirmRegister)
        return;
    m_confirmRegister = false;
    Q_EMIT changed();
}

void AppStoreSetupSheetModel::confirmRegistration()
{
    // Used here to close the question, not to give up: the flag has to fall before the request
    // starts. The task returned below is not awaited; QCoro starts it at once and lets it run to
    // its end by itself.
    cancelRegistration();
    registerIdentifier();
}

QCoro::Task<> AppStoreSetupSheetModel::registerIdentifier()
{
    const ConnectionModel *c = connection();
    std::unique_ptr<ASCClient> client = c ? c->client() : nullptr;
    if (!client || m_working)
        co_return;
    const QPointer<AppStoreSetupSheetModel> self(this);
    // The project and the app are held apart from the model, because the answer must still be
    // recorded if the model is gone by then. The QPointers turn null if either is deleted
    // meanwhile.
    const QPointer<ProjectRecord> project(m_project);
    const QPointer<AppModel> app(m_app);
    // Read once, before the request: the field may change while Apple answers, and what is stored
    // in the project must be the ID that was registered.
    const QString identifier = trimmedBundleID();
    setWorking(true);
    if (!self)
        co_return;
    setError(std::nullopt);
    if (!self)
        co_return;
    Writer writer(*client, m_app->services().sleeper);
    auto registering = writer.registerBundleID(identifier, BundleIdentifier::registrationName(appName()), platform());
    const ASCResult<RegisteredBundleID> result = co_await registering;
    if (result) {
        // Stored even when the sheet has closed meanwhile.
        if (project) {
            project->setBundleID(identifier);
            if (app && app->store())
                app->store()->save();
        }
        // Comes after the save and not before it: an identifier registered with Apple has to reach
        // the project even without a sheet. Only from here on is the model itself touched.
        if (!self)
            co_return;
        m_registered = result.value();
        setStep(Step::create);
    } else {
        if (!self)
            co_return;
        const ASCError &failure = result.error();
        // Two failures get advice of their own: a key that lacks the right, and an ID that is
        // taken, recognised by the conflict code or by a server error with HTTP status 409. The
        // rest get the general sentence. The step stays where it is in each case, so the user can
        // go back and choose another ID.
        if (failure.code() == ASCError::Code::forbidden) {
            setError(QStringLiteral("This key can't register identifiers. Use a Team key with the Admin or App Manager "
                                    "role (Users and Access → Integrations)."));
        } else if (failure.code() == ASCError::Code::conflict
                   || (failure.code() == ASCError::Code::server && failure.status() == 409)) {
            // For "com.acme.notes" the suggestion reads "com.acme.notes-app".
            setError(identifier
                     + QStringLiteral(" is taken (by another developer, or it was registered before). Go back and try "
                                      "another, e.g. ")
                     + identifier + QStringLiteral("-app."));
        } else {
            setError(failureSentence(failure, QStringLiteral("App Store Connect refused the request.")));
        }
    }
    if (!self)
        co_return;
    setWorking(false);
}

void AppStoreSetupSheetModel::back()
{
    // Only the registration step can be left backwards; in the others the call does nothing.
    if (m_step == Step::registerID)
        setStep(Step::bundle);
}

void AppStoreSetupSheetModel::continueToCreate()
{
    // Without the test on m_alreadyInTeam, the user could reach the website's instructions with an
    // ID that is missing from Apple's list.
    if (m_step == Step::registerID && m_alreadyInTeam)
        setStep(Step::create);
}

// --- create, find and link ------------------------------------------------------------------

void AppStoreSetupSheetModel::copyToPasteboard(const QString &value)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(value);
    }
    m_copied = value;
    Q_EMIT changed();
}

QCoro::Task<> AppStoreSetupSheetModel::findCreatedApp()
{
    ConnectionModel *c = connection();
    if (!c || m_working)
        co_return;
    const QPointer<AppStoreSetupSheetModel> self(this);
    const QPointer<ConnectionModel> model(c);
    // m_app is not null here, since connection() answers null without an app.
    Sleeper *const sleeper = m_app->services().sleeper;
    setWorking(true);
    if (!self)
        co_return;
    setError(std::nullopt);
    if (!self)
        co_return;
    for (int attempt = 0;; ++attempt) {
        // Asked afresh each time: the field is still editable while the lookups run.
        auto finding = model->findApp(trimmedBundleID());
        const std::optional<ImportedListing::App> app = co_await finding;
        if (!self || !model)
            co_return;
        if (app) {
            m_found = app;
            setStep(Step::link);
            if (!self)
                co_return;
            // Finding the app and giving up both leave the loop by a break, so the busy flag is
            // cleared in one place below.
            break;
        }
        // `attempt` starts at 0, so there are findRetries + 1 lookups with findRetries pauses
        // between them: a value of 3 would mean four lookups and three pauses. The test stands
        // before the pause, so the last miss is reported without waiting again.
        if (attempt == findRetries) {
            setError(QStringLiteral("No app with ") + trimmedBundleID()
                     + QStringLiteral(" yet. Finish \"New App\" in App Store Connect (it must use this bundle ID), then "
                                      "try again."));
            if (!self)
                co_return;
            break;
        }
        auto pause = sleeper->sleep(findWaitSeconds);
        co_await pause;
        // The sheet or the connection may have gone during the pause, and the next round uses
        // both.
        if (!self || !model)
            co_return;
    }
    setWorking(false);
    if (!self)
        co_return;
    Q_EMIT changed();
}

QCoro::Task<> AppStoreSetupSheetModel::linkFoundApp()
{
    ConnectionModel *c = connection();
    // m_found is set by a successful findCreatedApp(), so that has to come first. The test also
    // guards the dereference in the call below.
    if (!c || m_working || !m_found || !m_project)
        co_return;
    const QPointer<AppStoreSetupSheetModel> self(this);
    setWorking(true);
    if (!self)
        co_return;
    setError(std::nullopt);
    if (!self)
        co_return;
    auto linking = c->linkApp(m_project, *m_found);
    const Expected<void, QString> linked = co_await linking;
    if (!self)
        co_return;
    // The error is already a text for the user and is shown unchanged. After a failure the step
    // and m_found stay as they were, so linking can be tried again without another search.
    if (linked)
        setStep(Step::done);
    else
        setError(linked.error());
    if (!self)
        co_return;
    setWorking(false);
    if (!self)
        co_return;
    Q_EMIT changed();
}

// --- leaving --------------------------------------------------------------------------------

void AppStoreSetupSheetModel::openAppStoreConnect()
{
    if (m_app)
        m_app->openExternalURL(AppStoreConnectSite::page(QStringLiteral("/apps")));
}

void AppStoreSetupSheetModel::openGuide()
{
    // The path is joined to VELMO_WEBSITE_URL by the compiler, so the macro has to expand to a
    // string literal.
    if (m_app)
        m_app->openExternalURL(QUrl(QStringLiteral(VELMO_WEBSITE_URL "/help/new-app")));
}

void AppStoreSetupSheetModel::close()
{
    // Only lowers the app's flag; the step, the entered ID and the error are not reset here.
    if (m_app)
        m_app->setShowAppStoreSetup(false);
}

void AppStoreSetupSheetModel::connectFirst()
{
    // The panel opens over the sheet, which waits beneath it with what was entered.
    if (m_app)
        m_app->setShowConnect(true);
}

void AppStoreSetupSheetModel::reviewFirstVersion()
{
    // The sheet is told to close before the screen changes, so the preview does not open beneath
    // it. This only navigates; no change is sent to Apple here.
    close();
    if (m_app)
        m_app->navigate(Screen::preview);
}
