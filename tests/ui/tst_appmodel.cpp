#include "app/AppModel.h"
#include "app/ImportMappings.h"
#include "app/ProjectScorecards.h"
#include "checks/RiskScreen.h"
#include "home/HomeModel.h"
#include "listing/ListingScreenModel.h"
#include "preview/PreviewModel.h"

#include "AppPaths.h"
#include "Clock.h"
#include "FakePublicStore.h"
#include "LocaleRecord.h"
#include "Market.h"
#include "ModelContext.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SampleProjects.h"
#include "ScreenshotRecord.h"
#include "ScreenRig.h"
#include "Settings.h"
#include "SnapshotRecord.h"
#include "Theme.h"
#include "audit/FoodCalSample.h"

#include <QBuffer>
#include <QCoroSignal>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// Each wait suspends until the test lets it go.
class GateSleeper final : public QObject, public Sleeper
{
    Q_OBJECT
public:
    QList<double> waits;
    // The length is noted before the coroutine suspends, so a test can read it straight after
    // starting a job. The seconds are never waited for; the opened signal alone ends the wait.
    QCoro::Task<> sleep(double seconds) override
    {
        waits.append(seconds);
        co_await qCoro(this, &GateSleeper::opened);
    }
    // The waiting coroutines resume from the event loop.
    void open()
    {
        // One call releases the waits that are pending now. A job that loops and sleeps again adds
        // a new entry to waits and stays suspended until the next call.
        Q_EMIT opened();
        QCoreApplication::processEvents();
    }
Q_SIGNALS:
    void opened();
};

} // namespace

// Every test function, and every data row, gets a new rig from init() and loses it in cleanup().
// Models are locals of the tests, so they are destroyed before the rig whose store and services
// they point to.
class TestAppModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    // Lives as long as the test object and not just for one test, which is why init() has to empty
    // its list of waits.
    GateSleeper m_sleeper;

    // Makes a local project with one primary en-US locale that has a name and a subtitle. Any
    // source other than the default is passed through, which is how the tests get "connected"
    // projects.
    ProjectRecord *addProject(const QString &name, const QString &source = QStringLiteral("prePublish"))
    {
        auto *project = new ProjectRecord(name, "iOS", "1.0", "#2F9BFF", "en-US", source, true,
                                          QStringLiteral("© 2031 ") + name, {}, m_rig->manualClock.now());
        project->appendLocale(new LocaleRecord("en-US", true, {{"name", name}, {"subtitle", "Count things"}}));
        // The context takes the record and returns the pointer to go on with, so the result is
        // assigned back before the snapshot is taken.
        project = m_rig->store().context()->insert(project);
        // The baseline is what later edits are compared with, so a project fresh from here starts
        // without pending changes.
        m_rig->store().snapshot(project, "Project created", "baseline");
        // Moving the clock gives the next project a later creation time. Without it two projects
        // would share one, and tests that expect the oldest to open would have no clear answer.
        m_rig->manualClock.advance(1);
        return project;
    }

    // The rig's services with the stand-in account and market, and a sleeper that waits for the test.
    AppModel::Services services(bool withStore = true)
    {
        AppModel::Services services = m_rig->services();
        // A null store is the mode in which the app shows its built-in sample figures; the other
        // services stay in place so that a test can see they are not used.
        if (!withStore)
            services.store = nullptr;
        services.account = &m_rig->account;
        services.market = &m_rig->market;
        services.sleeper = &m_sleeper;
        return services;
    }

    // A second call over the same rig acts like a new launch: the store and the settings carry
    // over, while the open project, the screen and the focus are worked out again.
    std::unique_ptr<AppModel> makeModel(Screen start = Screen::audit, bool withStore = true,
                                        AppModel::Options options = AppModel::Options())
    {
        return std::make_unique<AppModel>(start, services(withStore), options);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Relative dates and locale names are in the user's language.
        qputenv("LC_ALL", "en_US.UTF-8");
    }

    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
        m_sleeper.waits.clear();
    }

    void cleanup() { m_rig.reset(); }

    // --- sections and start-up ---------------------------------------------------------------

    void launchScreen_data()
    {
        // Launch names are matched exactly, letter case and blanks included, and what does not
        // match gives the audit screen. Raw values are no substitute: "code" names a screen
        // elsewhere but is not a launch name.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Screen>("expected");
        QTest::newRow("loc") << QStringList{"velmo", "-screen", "loc"} << Screen::languages;
        QTest::newRow("overview") << QStringList{"velmo", "-screen", "overview"} << Screen::audit;
        QTest::newRow("shots") << QStringList{"velmo", "-screen", "shots"} << Screen::screenshots;
        QTest::newRow("iap") << QStringList{"velmo", "-screen", "iap"} << Screen::inAppPurchases;
        QTest::newRow("raw value without launch name") << QStringList{"velmo", "-screen", "code"} << Screen::audit;
        QTest::newRow("other letter case") << QStringList{"velmo", "-screen", "Overview"} << Screen::audit;
        QTest::newRow("trailing blank") << QStringList{"velmo", "-screen", "home "} << Screen::audit;
        QTest::newRow("flag last") << QStringList{"velmo", "-screen"} << Screen::audit;
        QTest::newRow("no flag") << QStringList{"velmo", "dark"} << Screen::audit;
        QTest::newRow("first flag counts") << QStringList{"velmo", "-screen", "iap", "-screen", "risk"}
                                           << Screen::inAppPurchases;
    }

    void launchScreen()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Screen, expected);
        // The leading colons pick the free function; without them the name would mean this test
        // method, which takes no arguments.
        QCOMPARE(::launchScreen(arguments), expected);
    }

    void screenTable()
    {
        const QList<Screen> all = allCases<Screen>();
        QCOMPARE(all.size(), 18);
        QCOMPARE(all.first(), Screen::home);
        QCOMPARE(all.last(), Screen::settings);
        QList<Screen> grouped;
        for (const ScreenGroup &group : screenGroups())
            grouped.append(group.screens);
        // Of the 18 screens 16 sit in a group. The loop below ties this to needsApp(): a screen
        // that needs an app is in the groups exactly once, and one that does not is in none.
        QCOMPARE(grouped.size(), 16);
        for (Screen screen : all) {
            QCOMPARE(grouped.count(screen), needsApp(screen) ? 1 : 0);
            // Raw values have to survive the way there and back, so a new screen needs both
            // directions.
            QCOMPARE(fromRaw<Screen>(rawValue(screen)), std::optional<Screen>(screen));
        }
        QCOMPARE(fromRaw<Screen>(u"testFlight"), std::nullopt);
        QCOMPARE(title(Screen::distribution), QStringLiteral("Availability & rating"));
        QCOMPARE(glyph(Screen::languages), QStringLiteral("文"));
    }

    void startScreenFallsBackWhileNoProjectIsOpen()
    {
        // With a store but no project a screen that needs an app is replaced by home, while
        // settings needs none and stays.
        QCOMPARE(makeModel(Screen::listing)->screen(), Screen::home);
        QCOMPARE(makeModel(Screen::settings)->screen(), Screen::settings);
        // Without a store any section can be shown.
        QCOMPARE(makeModel(Screen::listing, false)->screen(), Screen::listing);
        addProject("Tally");
        QCOMPARE(makeModel(Screen::listing)->screen(), Screen::listing);
    }

    // The second column is an index into the projects in the order they were added, with -1 for no
    // project. In the first row the local project is the oldest, yet index 1 opens: a connected
    // one goes first, and of the two connected ones the older.
    void opensConnectedProjectElseOldest_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<int>("opened");
        QTest::newRow("connected before local") << QStringList{"prePublish", "connected", "connected"} << 1;
        QTest::newRow("only local") << QStringList{"prePublish", "prePublish"} << 0;
        QTest::newRow("empty store") << QStringList{} << -1;
    }

    void opensConnectedProjectElseOldest()
    {
        QFETCH(QStringList, sources);
        QFETCH(int, opened);
        QList<ProjectRecord *> added;
        for (const QString &source : sources)
            added.append(addProject(QStringLiteral("App %1").arg(added.size()), source));
        const auto model = makeModel();
        QCOMPARE(model->project(), opened < 0 ? nullptr : added.at(opened));
        QCOMPARE(model->projects().size(), sources.size());
    }

    // The option adds the sample while the model is constructed, so a project is already open when
    // the start screen is settled and audit is not replaced by home.
    void sampleWhenEmpty()
    {
        const auto model = makeModel(Screen::audit, true, {.sampleWhenEmpty = true});
        QVERIFY(model->project());
        QVERIFY(isSample(*model->project()));
        QCOMPARE(model->screen(), Screen::audit);
    }

    // Onboarding needs both a store and the absence of the stored flag. The flag is read when a
    // model is made, hence a new model for each check.
    void onboarding()
    {
        QVERIFY(makeModel()->showOnboarding());
        QVERIFY(!makeModel(Screen::audit, false)->showOnboarding());
        m_rig->settings().setValue(Settings::onboardedKey, true);
        QVERIFY(!makeModel()->showOnboarding());
    }

    void connectionCallbacks()
    {
        ProjectRecord *first = addProject("First");
        ProjectRecord *second = addProject("Second");
        const auto model = makeModel(Screen::settings);
        QCOMPARE(model->project(), first);
        model->setShowConnect(true);
        // While onboarding is shown the screen stays; the panel always closes.
        QVERIFY(model->showOnboarding());
        // The model puts its handlers on the connection when it is made, so calling onOpen here
        // plays the part of the connect panel.
        m_rig->connection.onOpen(second);
        QCOMPARE(model->project(), second);
        QCOMPARE(model->screen(), Screen::settings);
        QVERIFY(!model->showConnect());

        // Opening the open project again keeps it as it is.
        model->setListingLocale("de-DE");
        QSignalSpy opened(model.get(), &AppModel::projectChanged);
        model->openProject(second);
        QCOMPARE(opened.size(), 0);
        QCOMPARE(model->listingLocale(), QStringLiteral("de-DE"));

        model->setShowOnboarding(false);
        model->setShowConnect(true);
        // With onboarding out of the way the same kind of callback also moves to the audit screen.
        m_rig->connection.onImported(first);
        QCOMPARE(model->project(), first);
        QCOMPARE(model->screen(), Screen::audit);
        QVERIFY(!model->showConnect());
    }

    // --- navigation --------------------------------------------------------------------------

    void navigation()
    {
        {
            // The inner block ends this model's life before a project is added, so it never sees
            // one. Navigating to a screen that needs an app is ignored here, and the current
            // screen stays.
            const auto model = makeModel(Screen::home);
            model->navigate(Screen::keywords);
            QCOMPARE(model->screen(), Screen::home);
            model->navigate(Screen::settings);
            QCOMPARE(model->screen(), Screen::settings);
        }
        QCOMPARE([this] {
            const auto model = makeModel(Screen::home, false);
            model->navigate(Screen::audit);
            return model->screen();
        }(), Screen::audit);

        addProject("Tally");
        const auto model = makeModel(Screen::audit);
        // A focus is set first and then navigated to, so navigate() must leave it alone on the way
        // to the listing. Going on to the audit clears both, or an old target would be picked up
        // on a later visit.
        model->setListingFocus("subtitle");
        model->navigate(Screen::listing);
        QCOMPARE(model->listingFocus(), QStringLiteral("subtitle"));
        model->setScreenFocus("ageRating");
        model->navigate(Screen::listing);
        QCOMPARE(model->screenFocus(), QStringLiteral("ageRating"));
        model->navigate(Screen::audit);
        QCOMPARE(model->listingFocus(), QString());
        QCOMPARE(model->screenFocus(), QString());
    }

    void screenNotifiesOnlyOnChange()
    {
        addProject("Tally");
        const auto model = makeModel(Screen::audit);
        QSignalSpy spy(model.get(), &AppModel::screenChanged);
        model->setScreen(Screen::audit);
        QCOMPARE(spy.size(), 0);
        model->setScreen(Screen::risk);
        QCOMPARE(spy.size(), 1);
    }

    // --- appearance --------------------------------------------------------------------------

    void appearanceRestore_data()
    {
        QTest::addColumn<QVariant>("storedTheme");
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << QVariant("dark") << "dark";
        QTest::newRow("light") << QVariant("light") << "light";
        QTest::newRow("capitalised is ignored") << QVariant("Dark") << "system";
        QTest::newRow("missing") << QVariant() << "system";
    }

    void appearanceRestore()
    {
        QFETCH(QVariant, storedTheme);
        QFETCH(QString, theme);
        // An invalid variant stands for a missing entry, so nothing is written for it. The
        // comparison at the end then expects the key to be still absent.
        if (storedTheme.isValid())
            m_rig->settings().setValue(Settings::themeKey, storedTheme);
        m_rig->settings().setValue(Settings::paletteKey, "NoSuchPalette");
        const auto model = makeModel();
        QCOMPARE(model->paletteName(), QStringLiteral("Sky"));
        model->restoreAppearance();
        QCOMPARE(model->themeName(), theme);
        // Unlike the theme, a palette name is taken as stored, even when there is no such palette.
        // Before the restore the model has its default, "Sky".
        QCOMPARE(model->paletteName(), QStringLiteral("NoSuchPalette"));
        // Restoring writes nothing back.
        QCOMPARE(m_rig->settings().value(Settings::themeKey), storedTheme);
    }

    void appearanceSavedOnlyAfterRestore()
    {
        m_rig->settings().setValue(Settings::themeKey, "light");
        const auto model = makeModel();
        model->setPaletteName("Mango");
        // Until restoreAppearance() has run, changes stay in memory; a default set during start-up
        // could otherwise overwrite the user's stored choice.
        QCOMPARE(m_rig->settings().value(Settings::paletteKey), QVariant());
        model->restoreAppearance();
        QVERIFY(model->persistsAppearance());
        // The launch argument "dark" comes after the restore and is kept for the next launch.
        model->setThemePreference(ThemePreference::dark);
        QCOMPARE(m_rig->settings().value(Settings::themeKey).toString(), QStringLiteral("dark"));
        // The palette chosen before the restore had no stored value to replace it, so it survives
        // and ends up in the settings together with the theme.
        QCOMPARE(m_rig->settings().value(Settings::paletteKey).toString(), QStringLiteral("Mango"));
    }

    // --- projects ----------------------------------------------------------------------------

    void createProject()
    {
        const auto model = makeModel(Screen::home);
        QSignalSpy sheet(model.get(), &AppModel::showNewProjectChanged);
        model->createProject("Tally", "macOS", "Productivity", "de-DE");
        QCOMPARE(sheet.size(), 0); // the sheet was closed already

        ProjectRecord *project = model->project();
        QVERIFY(project);
        QCOMPARE(model->screen(), Screen::audit);
        QCOMPARE(project->name(), QStringLiteral("Tally"));
        QCOMPARE(project->platform(), QStringLiteral("macOS"));
        QCOMPARE(project->version(), QStringLiteral("1.0"));
        QCOMPARE(project->colorHex(), QStringLiteral("#2F9BFF"));
        QCOMPARE(project->source(), QStringLiteral("prePublish"));
        QVERIFY(project->isFirstVersion());
        QCOMPARE(project->copyright(), QStringLiteral("© 2031 "));
        QCOMPARE(project->primaryCategory(), std::optional<QString>("Productivity"));
        QCOMPARE(project->locales().size(), 1);
        QCOMPARE(project->locales().first()->code(), QStringLiteral("de-DE"));
        QVERIFY(project->locales().first()->isPrimary());
        QCOMPARE(project->locales().first()->values(), (TextMap{{"name", "Tally"}}));
        QCOMPARE(project->snapshots().size(), 1);
        QCOMPARE(project->snapshots().first()->label(), QStringLiteral("Project created"));
        QCOMPARE(project->snapshots().first()->kind(), QStringLiteral("baseline"));
        QVERIFY(pendingChanges(project).isEmpty());

        // With the sheet open, creating a project closes it. An empty category is kept as no
        // category at all and not as an empty text.
        model->setShowNewProject(true);
        model->createProject("Second", "iOS", QString(), "en-US");
        QVERIFY(!model->showNewProject());
        QCOMPARE(model->project()->primaryCategory(), std::nullopt);
        QCOMPARE(model->projects().size(), 2);
    }

    // Screenshots that do not exist earn nothing: the risk row fails and the preview invents no fix.
    void emptyLocalProjectScore_data()
    {
        QTest::addColumn<int>("shots");
        QTest::addColumn<QStringList>("conversion");
        QTest::addColumn<int>("riskLevel");
        QTest::addColumn<int>("score");
        // Having no screenshots costs one finding, and a single one replaces it with a smaller
        // one, which lifts the score from 51 to 60. The other two conversion findings come from
        // the missing texts and are the same in both rows.
        QTest::newRow("no screenshots") << 0 << QStringList{"C-shots-none", "C-description-short", "C-promo"} << 3 << 51;
        QTest::newRow("one screenshot") << 1 << QStringList{"C-shots-few", "C-description-short", "C-promo"} << 0 << 60;
    }

    void emptyLocalProjectScore()
    {
        QFETCH(int, shots);
        QFETCH(QStringList, conversion);
        QFETCH(int, riskLevel);
        QFETCH(int, score);
        const auto model = makeModel(Screen::home);
        model->createProject("Tally", "iOS", QString(), "en-US");
        ProjectRecord *project = model->project();
        for (int i = 0; i < shots; ++i)
            project->appendScreenshot(new ScreenshotRecord(std::nullopt, "en-US", "APP_IPHONE_67", i, 1320, 2868,
                                                           "s.png", std::nullopt));
        m_rig->store().save();

        const Scorecard card = model->scorecard(project);
        QStringList found;
        for (const Finding &f : card.findings) {
            if (f.category == ScoreCategory::conversion)
                found.append(f.id);
        }
        // The findings are collected in the order of the card, so this checks their order as well
        // as which ones there are.
        QCOMPARE(found, conversion);
        QCOMPARE(card.score(), score);

        const QList<RiskScreen::Row> rows = RiskScreen::rows(card.findings);
        const auto row = std::find_if(rows.cbegin(), rows.cend(), [](const RiskScreen::Row &r) { return r.id == u"shots"; });
        QVERIFY(row != rows.cend());
        QCOMPARE(row->level, riskLevel);

        // Against what App Store Connect holds nothing reads as fixed, except by the screenshot
        // waiting to go out.
        PreviewModel preview(model.get());
        QStringList moves;
        for (const ScoreMove &move : preview.scoreMoves())
            moves.append(move.title + QLatin1Char(' ') + QString::number(move.pts));
        // The moves explain the difference between the two rows of the score: a finding that goes
        // away counts up and a new one counts down, so 10 - 6 + 5 = 9, which is 60 - 51.
        const QStringList expected = shots == 0 ? QStringList()
                                                : QStringList{"No screenshots yet 10", "Only 1 screenshot -6",
                                                              "No 6.9\u2033 or 6.5\u2033 iPhone screenshots 5"};
        QCOMPARE(moves, expected);
    }

    // The top-bar pill, the listing page and the home card give one figure for one listing.
    void readinessIsOneFigure()
    {
        ProjectRecord *project = addProject("Tally");
        // The second locale has a name and nothing else, so its percentage differs from the
        // English one. With equal figures the test could not tell whether the summary follows the
        // shown locale.
        project->appendLocale(new LocaleRecord("de-DE", false, {{"name", "Zähler"}}));
        m_rig->store().edit("https://tally.example/help", ListingFieldKey::supportURL, project, "en-US", "user");
        const auto model = makeModel(Screen::listing);
        QCOMPARE(model->project(), project);
        // The address matches the support URL stored above, so the failed check bears on the
        // English listing in all the places compared.
        model->noteURLHealth("https://tally.example/help",
                             URLHealth{.status = 404, .isHTTPS = true, .checkedAt = m_rig->manualClock.now()});
        ListingScreenModel listing;
        // The listing model reads the locale from the app model, so setListingLocale() below
        // changes its percentage without a further call.
        listing.setApp(model.get());
        HomeModel home(model.get());

        const int english = listing.percent();
        QCOMPARE(model->openAppSummary().localeReadiness, english);
        QCOMPARE(home.cards().first().readiness, english);

        model->setListingLocale("de-DE");
        QVERIFY(listing.percent() != english);
        QCOMPARE(model->openAppSummary().localeReadiness, listing.percent());
        QCOMPARE(home.cards().first().readiness, english); // the home card is the primary locale's
    }

    // Opening a linked project without an icon fetches it: looked up by id in "us", then in the
    // primary locale's storefront, and kept at 512 pixels rather than the 100 the lookup names.
    void openingFetchesTheIcon_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("soldIn");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("fetched");
        // The third column lists the storefronts in the order they are asked. For "en-US" the
        // locale's storefront is "us" again and is not asked twice, and in the last row "jp" is
        // never tried although the app is sold there.
        QTest::newRow("found in the locale's storefront") << "de-DE" << QStringList{"de"} << QStringList{"us", "de"} << true;
        QTest::newRow("us tried once") << "en-US" << QStringList{"us"} << QStringList{"us"} << true;
        QTest::newRow("language alone") << "fr" << QStringList{"fr"} << QStringList{"us", "fr"} << true;
        QTest::newRow("sold elsewhere") << "fr-FR" << QStringList{"jp"} << QStringList{"us", "fr"} << false;
    }

    void openingFetchesTheIcon()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, soldIn);
        QFETCH(QStringList, asked);
        QFETCH(bool, fetched);
        // Draws a plain square and returns its PNG bytes. Size and colour differ between the two
        // pictures, so the bytes alone tell which one was fetched.
        const auto png = [](Qt::GlobalColor colour, int side) {
            QImage image(side, side, QImage::Format_RGB32);
            image.fill(colour);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return bytes;
        };
        FakePublicStore publicStore;
        QVERIFY(publicStore.start());
        const QString art = publicStore.baseURL().toString() + QStringLiteral("/art/");
        const QByteArray large = png(Qt::darkCyan, 512);
        // The small picture is served too. A model that kept the address from the lookup would get
        // a valid icon and fail on its contents, not on a missing route.
        publicStore.server().route("GET", "/art/100x100bb.png", {200, {{"Content-Type", "image/png"}}, png(Qt::red, 100)});
        publicStore.server().route("GET", "/art/512x512bb.png", {200, {{"Content-Type", "image/png"}}, large});
        publicStore.addToCatalog({{.id = 111, .name = "Linked", .iconURL = art + "100x100bb.png", .storefronts = soldIn}});
        Market market(&m_rig->network, publicStore.baseURL(), publicStore.baseURL(), &m_rig->clock());

        auto *project = new ProjectRecord("Linked", "iOS", "1.0", "#2F9BFF", locale, "prePublish", true, "", {},
                                          m_rig->manualClock.now());
        project->appendLocale(new LocaleRecord(locale, true, {{"name", "Linked"}}));
        // The store id is what links the project; its source stays "prePublish", so the fetch does
        // not depend on a connected source.
        project->setAscAppID(QStringLiteral("111"));
        project = m_rig->store().context()->insert(project);
        m_rig->store().save();

        AppModel::Services withStore = services();
        withStore.publicStore = &market;
        withStore.network = &m_rig->network;
        // Constructing the model opens the project and thereby starts the fetch; nothing else in
        // the test asks for it. It is declared after the market and the fake store, so it is
        // destroyed before them.
        const auto model = std::make_unique<AppModel>(Screen::home, withStore);
        QCOMPARE(model->project(), project);
        const auto lookups = [&publicStore] {
            QStringList countries;
            for (const RecordedRequest &request : publicStore.requests(FakePublicStore::Route::lookup))
                countries.append(request.queryValue(QStringLiteral("country")));
            return countries;
        };
        QTRY_COMPARE(lookups(), asked);
        if (fetched)
            QTRY_COMPARE(project->storeIconData(), std::optional<QByteArray>(large));
        // Nothing else is asked or stored once the fetch is over.
        QTest::qWait(100);
        QCOMPARE(lookups(), asked);
        QCOMPARE(project->storeIconData().has_value(), fetched);
    }

    // With the last project gone, keywords has no app to show, so the model falls back to home.
    void deleteOpenProject()
    {
        ProjectRecord *only = addProject("Only");
        const auto model = makeModel(Screen::keywords);
        QCOMPARE(model->project(), only);
        model->deleteProject(only);
        QCOMPARE(model->project(), nullptr);
        QCOMPARE(model->screen(), Screen::home);
        QVERIFY(model->projects().isEmpty());
    }

    void deleteOpensOldestRemaining()
    {
        ProjectRecord *oldest = addProject("Oldest");
        ProjectRecord *middle = addProject("Middle", "connected");
        ProjectRecord *newest = addProject("Newest");
        const auto model = makeModel(Screen::risk);
        // The middle project is the connected one and therefore open at the start. After its
        // deletion only local ones remain, the oldest opens, and the screen can stay because there
        // is still an app to show.
        QCOMPARE(model->project(), middle);
        model->deleteProject(middle);
        QCOMPARE(model->project(), oldest);
        QCOMPARE(model->screen(), Screen::risk);
        // A project that is not open goes without touching the open one.
        model->deleteProject(newest);
        QCOMPARE(model->project(), oldest);
        QCOMPARE(model->projects().size(), 1);
    }

    void deleteRemovesDemoPasswordAndMedia()
    {
        ProjectRecord *kept = addProject("Kept");
        ProjectRecord *gone = addProject("Gone");
        // The id is copied first, because the record is gone by the time the checks need it.
        const QUuid goneID = gone->id();
        for (ProjectRecord *project : {kept, gone}) {
            // Writing a secret is a coroutine; waitFor() runs the event loop until it is done, so
            // both passwords are stored before the model is made.
            QVERIFY(QCoro::waitFor(m_rig->secrets.write("hunter2", AppModel::demoPasswordService(),
                                    AppModel::demoPasswordAccount(project->id()))));
        }
        // The account name is part of what is stored in the keychain: "demo-" and the id in
        // capitals without braces. Another spelling would no longer find passwords saved earlier.
        QCOMPARE(AppModel::demoPasswordAccount(goneID), QStringLiteral("demo-") + goneID.toString(QUuid::WithoutBraces).toUpper());
        QVERIFY(QDir().mkpath(m_rig->paths().vaultFolder(goneID)));
        const auto model = makeModel();
        model->deleteProject(gone);
        QVERIFY(!m_rig->secrets.item(AppModel::demoPasswordService(), AppModel::demoPasswordAccount(goneID)));
        QVERIFY(m_rig->secrets.item(AppModel::demoPasswordService(), AppModel::demoPasswordAccount(kept->id())));
        QVERIFY(!QDir(m_rig->paths().vaultFolder(goneID)).exists());

        // A keychain that refuses does not keep the project.
        m_rig->secrets.setRefusal(-25293);
        // Has to come before the deletion. It keeps the warning out of the log and also demands
        // it: the test fails if the message does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("demo password of a deleted project stays"));
        model->deleteProject(kept);
        QVERIFY(model->projects().isEmpty());
    }

    // The store deletes the record without going through the model, which has to let go of its
    // pointer by itself. The change is reported once, although both the project and the screen
    // change.
    void projectDeletedElsewhereCloses()
    {
        ProjectRecord *project = addProject("Tally");
        const auto model = makeModel(Screen::risk);
        QSignalSpy changed(model.get(), &AppModel::projectChanged);
        m_rig->store().deleteProject(project);
        QCOMPARE(model->project(), nullptr);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model->screen(), Screen::home);
    }

    // Without a store the calls that would change something do nothing and are not tracked either,
    // while the getters answer with the FoodCal sample so that the screens have something to draw.
    void withoutStoreNothingHappens()
    {
        const auto model = makeModel(Screen::audit, false);
        model->createProject("Tally", "iOS", QString(), "en-US");
        model->addSampleProject();
        QCOMPARE(model->project(), nullptr);
        QCOMPARE(model->openAppSummary(), Fixtures::FoodCal::summary());
        QCOMPARE(model->scorecard(nullptr), FoodCalSample::scorecard());
        QCOMPARE(model->sidebarDetail(Screen::languages), std::nullopt);
        QVERIFY(m_rig->account.tracked.isEmpty());
    }

    void addSampleTwiceOpensTheSameSample()
    {
        addProject("Tally");
        const auto model = makeModel(Screen::home);
        model->addSampleProject();
        ProjectRecord *sample = model->project();
        QVERIFY(sample && isSample(*sample));
        QCOMPARE(model->screen(), Screen::audit);
        model->openProject(model->projects().first());
        model->addSampleProject();
        QCOMPARE(model->project(), sample);
        QCOMPARE(model->projects().size(), 2);
        // The second call finds the existing sample and opens it, so there are two projects and
        // not three. It is tracked all the same, which makes the event a count of requests and not
        // of samples.
        QCOMPARE(m_rig->account.tracked, (QStringList{"sample_added", "sample_added"}));
    }

    // A model with an empty store gives the sample's summary too, so the figures of a real project
    // are checked on a second model, made after the project has been filled.
    void summaryOfOpenProject()
    {
        const auto none = makeModel();
        QCOMPARE(none->openAppSummary(), Fixtures::FoodCal::summary());
        QCOMPARE(none->openAppSummary().meta, QStringLiteral("iOS 2.4 · en-US"));

        ProjectRecord *project = addProject("tally");
        project->setPlatform("macOS");
        project->setVersion("1.2");
        project->setPlannedVersion(QStringLiteral("1.3"));
        project->setStoreIconData(QByteArray("png"));
        project->appendLocale(new LocaleRecord("de-DE", false, {{"name", "Tally DE"}}));
        m_rig->store().save();
        const auto model = makeModel();
        QSignalSpy changed(model.get(), &AppModel::projectDataChanged);
        model->setListingLocale("de-DE");
        QCOMPARE(changed.size(), 1);
        const AppSummary summary = model->openAppSummary();
        QCOMPARE(summary.name, QStringLiteral("tally"));
        QCOMPARE(summary.initial, QStringLiteral("T"));
        // The line joins the platform, the current version, the planned one marked as local, and
        // the primary locale. It keeps en-US although the listing shows de-DE; only the locale
        // fields follow the shown language.
        QCOMPARE(summary.meta, QStringLiteral("macOS 1.2 → 1.3 (local) · en-US"));
        QCOMPARE(summary.locale, QStringLiteral("de-DE"));
        QVERIFY(!summary.localeName.isEmpty());
        QCOMPARE(summary.iconData, std::optional<QByteArray>("png"));
        QCOMPARE(summary.score, std::optional<int>(model->currentScorecard().score()));
        QVERIFY(summary.localeReadiness >= 0 && summary.localeReadiness <= 100);
    }

    // --- scorecards --------------------------------------------------------------------------

    void scorecardFollowsEdits()
    {
        ProjectRecord *project = addProject("Tally");
        const auto model = makeModel();
        const Scorecard before = model->currentScorecard();
        QCOMPARE(model->currentScorecard(), before);
        QSignalSpy changed(model.get(), &AppModel::projectDataChanged);
        m_rig->store().edit("Tally: Habit Counter & Tracker", ListingFieldKey::name, project, "en-US", "user");
        m_rig->store().edit("Count anything, every day", ListingFieldKey::subtitle, project, "en-US", "user");
        m_rig->store().edit("habit,counter,tracker,tally,daily,streak,goal", ListingFieldKey::keywords, project, "en-US", "user");
        QVERIFY(changed.size() >= 3);
        QVERIFY(model->currentScorecard() != before);
        QCOMPARE(model->currentScorecard(), model->scorecard(project));
    }

    // The key decides when a kept scorecard is still good, so whatever changes the score has to
    // change the key, and whatever does not should leave it alone.
    void scorecardKey()
    {
        const QMap<QString, URLHealth> none;
        // Empty parts still keep their dashes: no audit is written as 0.0, and no ids and no links
        // leave nothing after theirs.
        QCOMPARE(ProjectScorecards::cacheKey(7, std::nullopt, 0, {}, none), QStringLiteral("7-0.0-0--"));
        StoredAIAudit audit;
        audit.date = QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC);
        QMap<QString, URLHealth> links{
            {"https://b.example", URLHealth{.status = 301, .milliseconds = 5, .isHTTPS = true}},
            {"http://a.example", URLHealth{.status = 200, .milliseconds = 5, .isHTTPS = false}},
        };
        QCOMPARE(ProjectScorecards::cacheKey(8, audit, 2, {"B1", "O2"}, links),
                 QStringLiteral("8-1.5-2-B1,O2-http://a.example=falsehttps://b.example=true"));
        // A repeated check with the same verdict keeps the key; a flipped verdict changes it.
        links["https://b.example"].milliseconds = 90;
        QCOMPARE(ProjectScorecards::cacheKey(8, audit, 2, {"B1", "O2"}, links),
                 QStringLiteral("8-1.5-2-B1,O2-http://a.example=falsehttps://b.example=true"));
        links["https://b.example"].status = 404;
        QVERIFY(ProjectScorecards::cacheKey(8, audit, 2, {"B1", "O2"}, links).endsWith("b.example=false"));
        const QHash<QString, AuditInput::LinkHealth> checks = ProjectScorecards::urlChecks(links);
        QVERIFY(!checks.value("http://a.example").healthy);
        QCOMPARE(checks.value("http://a.example").summary, links.value("http://a.example").summary());
        // A check made offline learnt nothing of its link: the audit takes it as not yet checked.
        links["https://c.example"] = URLHealth{.error = URLHealth::offlineError};
        // Three links go in and two checks come out. Passing the offline one on as unhealthy would
        // cost points for a link that nobody could reach at that moment.
        QVERIFY(!ProjectScorecards::urlChecks(links).contains("https://c.example"));
        QCOMPARE(ProjectScorecards::urlChecks(links).size(), 2);
    }

    // QML bindings to these properties are read again only when a notify signal fires. A property
    // without one would show its first value for good, and a misspelt name is caught by isValid().
    void derivedValuesAreObservable()
    {
        ProjectRecord *project = addProject("Tally");
        const auto model = makeModel();
        const QMetaObject *meta = model->metaObject();
        for (const char *name : {"openAppSummary", "currentScore", "researchNote", "projects"}) {
            const QMetaProperty property = meta->property(meta->indexOfProperty(name));
            QVERIFY2(property.isValid() && property.hasNotifySignal(), name);
        }
        QCOMPARE(model->property("openAppSummary").value<AppSummary>(), model->openAppSummary());
        QSignalSpy data(model.get(), &AppModel::projectDataChanged);
        QSignalSpy list(model.get(), &AppModel::projectsChanged);
        m_rig->store().edit("Count every day", ListingFieldKey::subtitle, project, "en-US", "user");
        // One edit gives one signal of each kind, since it touches both the open project's figures
        // and the list of projects. A noted link check has to report the project's data as changed
        // too.
        QCOMPARE(data.size(), 1);
        QCOMPARE(list.size(), 1);
        model->noteURLHealth("https://tally.app", URLHealth{.status = 200, .milliseconds = 3, .isHTTPS = true});
        QCOMPARE(data.size(), 2);
    }

    void skippedFindingLeavesAndReturns()
    {
        addProject("Tally");
        const auto model = makeModel();
        const Scorecard card = model->currentScorecard();
        // Takes the first finding that does not block, from whatever the bare project yields. The
        // test copies it, because later cards are new objects and the comparison is by value.
        const auto it = std::find_if(card.findings.begin(), card.findings.end(),
                                     [](const Finding &f) { return f.type != FindingType::blocking; });
        QVERIFY(it != card.findings.end());
        const Finding finding = *it;
        model->setFindingSkipped(finding, true);
        QVERIFY(!model->currentScorecard().findings.contains(finding));
        // A skipped finding is not lost: it moves to the card's second list, from which it can be
        // taken back.
        QVERIFY(model->currentScorecard().skipped.contains(finding));
        model->setFindingSkipped(finding, false);
        QVERIFY(model->currentScorecard().findings.contains(finding));
    }

    void concessionOrder()
    {
        const QDateTime older(QDate(2031, 1, 1), QTime(9, 0), Qt::UTC);
        const QDateTime newer = older.addDays(1);
        // 14 of discoverability's 30 points are free: the older concession is served first.
        const auto card = [] {
            // The category has 16 of 30 points, so 14 can be won back, while the two findings
            // together ask for 20. Whichever concession comes second gets only what is left.
            return Scorecard({{ScoreCategory::discoverability, 16}},
                             {Finding{.id = "A", .category = ScoreCategory::discoverability, .area = "A", .points = 10},
                              Finding{.id = "B", .category = ScoreCategory::discoverability, .area = "B", .points = 10}},
                             QDateTime(), std::nullopt, {});
        };
        // Stored with the newer one first on purpose. Replayed by date, A takes its full 10 and B
        // gets the remaining 4; replayed as stored, the figures would be the other way round.
        const QList<StoredConcession> stored{{"B", 0, "b", newer}, {"A", 0, "a", older}};
        Scorecard replayed = card();
        ProjectScorecards::replayConcessions(replayed, stored);
        QCOMPARE(replayed.log.size(), 2);
        // The log has the newest entry on top, so the concession served last is at index 0.
        QCOMPARE(replayed.log.at(0).title, QStringLiteral("B"));
        QCOMPARE(replayed.log.at(0).delta, 4);
        QCOMPARE(replayed.log.at(1).title, QStringLiteral("A"));
        QCOMPARE(replayed.log.at(1).delta, 10);

        // Equal dates keep the stored order.
        Scorecard tied = card();
        // With equal dates B is first in the list and gets 10, A gets 4. The third concession
        // names a finding the card does not have and leaves no entry, otherwise it would be the
        // one at index 0.
        ProjectScorecards::replayConcessions(tied, {{"B", 0, "b", older}, {"A", 0, "a", older}, {"gone", 0, "x", older}});
        QCOMPARE(tied.log.at(1).title, QStringLiteral("B"));
        QCOMPARE(tied.log.at(1).delta, 10);
        QCOMPARE(tied.log.at(0).delta, 4);
    }

    // --- sidebar -----------------------------------------------------------------------------

    void sidebarWithoutProject()
    {
        const auto model = makeModel();
        for (Screen screen : allCases<Screen>())
            QCOMPARE(model->sidebarDetail(screen), std::nullopt);
        QCOMPARE(model->researchNote(), std::nullopt);
    }

    void sidebarCounts()
    {
        using Style = Fixtures::BadgeStyle;
        ProjectRecord *project = addProject("Tally");
        const auto model = makeModel();
        const Scorecard card = model->currentScorecard();
        QCOMPARE(model->sidebarDetail(Screen::audit),
                 (Fixtures::Badge{QString::number(card.score()), card.blockers().isEmpty() ? Style::info : Style::action}));
        QCOMPARE(model->sidebarDetail(Screen::languages), (Fixtures::Badge{"1", Style::info}));
        QCOMPARE(model->sidebarDetail(Screen::keywords), std::nullopt);
        m_rig->market.gaps = 1;
        QCOMPARE(model->sidebarDetail(Screen::keywords), (Fixtures::Badge{"1 keyword gap", Style::dot}));
        m_rig->market.gaps = 2;
        QCOMPARE(model->sidebarDetail(Screen::keywords), (Fixtures::Badge{"2 keyword gaps", Style::dot}));
        QCOMPARE(model->sidebarDetail(Screen::code), std::nullopt);
        // A scan without findings shows a tick, while a project that was never scanned shows
        // nothing. The badge thus tells "scanned, nothing found" apart from "not scanned".
        project->setCodeScanData(QByteArray("{}"));
        QCOMPARE(model->sidebarDetail(Screen::code), (Fixtures::Badge{"✓", Style::info}));
        QCOMPARE(model->sidebarDetail(Screen::history), std::nullopt);
        QVERIFY(model->researchNote()->startsWith("Rule checks only so far."));
    }

    // Works the badge out again from the card. Fields are gathered in a set, so two findings on
    // the subtitle and one on the name give 2 and not 3; experiments are left out.
    void listingBadgeCountsFields()
    {
        ProjectRecord *project = addProject("Tally");
        const auto model = makeModel();
        const Scorecard card = model->currentScorecard();
        QSet<ListingFieldKey> fields;
        bool blocked = false;
        for (const Finding &f : card.findings) {
            if (f.type == FindingType::experiment)
                continue;
            if (f.target && f.target->kind() == EditTarget::Kind::field)
                fields.insert(f.target->fieldKey());
            // A blocker with a target colours the listing badge unless it is about screenshots, so
            // a blocker can mark the listing without adding to the count of fields.
            blocked = blocked || (f.type == FindingType::blocking && f.target && f.target->kind() != EditTarget::Kind::screenshots);
        }
        QVERIFY(!fields.isEmpty()); // a bare project has open field findings
        QCOMPARE(model->sidebarDetail(Screen::listing),
                 (Fixtures::Badge{QString::number(fields.size()), blocked ? Fixtures::BadgeStyle::action : Fixtures::BadgeStyle::todo}));
        Q_UNUSED(project);
    }

    void codeBadgeCountsCodeFindings()
    {
        ProjectRecord *project = addProject("Tally");
        project->setCodeScanData(QByteArray("{}"));
        StoredAIAudit audit;
        audit.date = m_rig->manualClock.now();
        // Both findings point at the code, but one is an experiment, so the badge says 1. The scan
        // data set above is needed too, since a project without a scan shows no code badge.
        audit.findings = {
            Finding{.id = "R-code-signin", .type = FindingType::blocking, .title = "Sign in", .points = 2,
                    .target = EditTarget::code()},
            Finding{.id = "L-code-idea", .type = FindingType::experiment, .title = "Idea", .target = EditTarget::code()},
        };
        QVERIFY(project->setAiAudit(audit));
        m_rig->store().save();
        const auto model = makeModel();
        // Experiments never count.
        QCOMPARE(model->sidebarDetail(Screen::code), (Fixtures::Badge{"1", Fixtures::BadgeStyle::action}));
        // The stored audit's findings are merged into the scorecard, so its blocker reaches the
        // audit badge as well.
        QCOMPARE(model->sidebarDetail(Screen::audit)->style, Fixtures::BadgeStyle::action);
        // A blocker fixed in the code marks the listing too.
        QCOMPARE(model->sidebarDetail(Screen::listing)->style, Fixtures::BadgeStyle::action);
    }

    void researchNote()
    {
        ProjectRecord *project = addProject("Tally");
        MarketState market;
        market.storefront = "us";
        // Two signals of different age: the note names the newer one, 3 days, and not the 9 days
        // of the other.
        market.keywordSignals = {KeywordSignal{.term = "tally", .storefront = "us", .observedAt = m_rig->manualClock.now().addDays(-3)},
                                 KeywordSignal{.term = "count", .storefront = "us", .observedAt = m_rig->manualClock.now().addDays(-9)}};
        QVERIFY(project->setMarket(market));
        const auto model = makeModel();
        QCOMPARE(model->researchNote(),
                 std::optional<QString>("Includes search ranks observed 3 days ago (US store). Ranks move, so this "
                                        "part can change."));
        m_rig->market.busy = true;
        // While the market is busy the text gives way to a progress sentence, whatever ranks are
        // stored.
        QCOMPARE(model->researchNoteText(),
                 QStringLiteral("Checking search ranks and similar apps… the score updates when that finishes."));
    }

    void updatesBadge_data()
    {
        QTest::addColumn<std::optional<QString>>("appID");
        QTest::addColumn<std::optional<QString>>("state");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<std::optional<QString>>("planned");
        QTest::addColumn<std::optional<Fixtures::Badge>>("expected");
        using Style = Fixtures::BadgeStyle;
        const std::optional<QString> none;
        const std::optional<QString> app("123");
        // App Store Connect's version states are reduced to a few badges: waiting and in review
        // read the same, and so do an invalid binary and rejected metadata. A live version that
        // cannot be edited has no badge until a next version is planned on this computer.
        QTest::newRow("unlinked") << none << none << true << none << std::optional<Fixtures::Badge>();
        QTest::newRow("in review") << app << std::optional<QString>("IN_REVIEW") << false << none
                                   << std::optional<Fixtures::Badge>({"In review", Style::info});
        QTest::newRow("waiting for review") << app << std::optional<QString>("WAITING_FOR_REVIEW") << false << none
                                            << std::optional<Fixtures::Badge>({"In review", Style::info});
        QTest::newRow("invalid binary") << app << std::optional<QString>("INVALID_BINARY") << true << none
                                        << std::optional<Fixtures::Badge>({"Rejected", Style::action});
        QTest::newRow("ready to release") << app << std::optional<QString>("PENDING_DEVELOPER_RELEASE") << false << none
                                          << std::optional<Fixtures::Badge>({"Ready to release", Style::action});
        QTest::newRow("rejected") << app << std::optional<QString>("METADATA_REJECTED") << true << none
                                  << std::optional<Fixtures::Badge>({"Rejected", Style::action});
        QTest::newRow("live, not editable") << app << std::optional<QString>("READY_FOR_SALE") << false << none
                                            << std::optional<Fixtures::Badge>();
        QTest::newRow("planned on this computer") << app << std::optional<QString>("READY_FOR_SALE") << false
                                             << std::optional<QString>("1.1")
                                             << std::optional<Fixtures::Badge>({"1.1 · local", Style::action});
    }

    void updatesBadge()
    {
        QFETCH(std::optional<QString>, appID);
        QFETCH(std::optional<QString>, state);
        QFETCH(bool, editable);
        QFETCH(std::optional<QString>, planned);
        QFETCH(std::optional<Fixtures::Badge>, expected);
        ProjectRecord *project = addProject("Tally");
        project->setAscAppID(appID);
        project->setAscVersionState(state);
        project->setAscVersionEditable(editable);
        project->setPlannedVersion(planned);
        const auto model = makeModel();
        QCOMPARE(model->sidebarDetail(Screen::updates), expected);
    }

    void updatesBadgeCountsSendableChanges()
    {
        // The project is linked and its version can be edited, so the change can be sent. Without
        // that the pending change would be locked and the counts could differ.
        ProjectRecord *project = addProject("Tally");
        project->setAscAppID(QStringLiteral("123"));
        project->setAscVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
        project->setAscVersionEditable(true);
        const auto model = makeModel();
        m_rig->store().edit("Count every day", ListingFieldKey::subtitle, project, "en-US", "user");
        const QList<PendingChange> waiting = pendingChanges(project);
        QVERIFY(!waiting.isEmpty());
        // The two badges are compared with one number, which holds only while no change is locked;
        // this check makes that condition explicit.
        QVERIFY(std::none_of(waiting.begin(), waiting.end(), [](const PendingChange &c) { return c.lockedReason.has_value(); }));
        const QString count = QString::number(waiting.size());
        QCOMPARE(model->sidebarDetail(Screen::updates), (Fixtures::Badge{count + " to send", Fixtures::BadgeStyle::action}));
        QCOMPARE(model->sidebarDetail(Screen::preview), (Fixtures::Badge{count, Fixtures::BadgeStyle::todo}));
    }

    // --- jobs --------------------------------------------------------------------------------

    void reimportWhenStale_data()
    {
        QTest::addColumn<std::optional<double>>("importedSecondsAgo");
        QTest::addColumn<bool>("reimported");
        // The limit is passed only by more than a day: 86400 seconds is still fresh and 86401 is
        // stale. An import date in the future counts as fresh, and a project that was never
        // imported as stale.
        QTest::newRow("a day ago") << std::optional<double>(86400) << false;
        QTest::newRow("a day and a second ago") << std::optional<double>(86401) << true;
        QTest::newRow("in the future") << std::optional<double>(-5000) << false;
        QTest::newRow("never") << std::optional<double>() << true;
    }

    void reimportWhenStale()
    {
        QFETCH(std::optional<double>, importedSecondsAgo);
        QFETCH(bool, reimported);
        ProjectRecord *project = addProject("Tally", "connected");
        project->setAscAppID(QStringLiteral("123"));
        if (importedSecondsAgo)
            project->setLastImportedAt(m_rig->manualClock.now().addMSecs(qint64(-*importedSecondsAgo * 1000)));
        const auto model = makeModel();
        QVERIFY(m_rig->connection.reimported.isEmpty()); // not while the model is made
        model->setAutoRefreshApps(true);
        QCOMPARE(m_rig->connection.reimported.size(), reimported ? 1 : 0);
    }

    // Takes the obstacles one at a time: first an import that is already running, then a missing
    // connection. Both leave the list empty, and once they are gone the same assignment starts the
    // import.
    void noReimportWithoutReadyConnection()
    {
        ProjectRecord *project = addProject("Tally", "connected");
        project->setAscAppID(QStringLiteral("123"));
        const auto model = makeModel();
        m_rig->connection.importing = true;
        model->setAutoRefreshApps(true);
        m_rig->connection.importing = false;
        m_rig->connection.connected = false;
        model->setAutoRefreshApps(true);
        QVERIFY(m_rig->connection.reimported.isEmpty());
        m_rig->connection.connected = true;
        model->setAutoRefreshApps(true); // every assignment runs the check
        QCOMPARE(m_rig->connection.reimported.size(), 1);
    }

    void reviewAlertSchedule()
    {
        const auto model = makeModel();
        // The spy is set up before the start, because the first pass is signalled at once and not
        // after the first wait.
        QSignalSpy passes(model.get(), &AppModel::reviewAlertsDue);
        model->startReviewAlerts();
        model->startReviewAlerts(); // runs once per model
        QCOMPARE(passes.size(), 1);
        // One wait and not two shows that the second start did not begin a loop of its own.
        QCOMPARE(m_sleeper.waits, QList<double>{60});
        m_rig->account.signedIn = false;
        m_sleeper.open();
        QCOMPARE(passes.size(), 1);
        // The first check was made at the start and the second after the gate opened. Being signed
        // out skips the pass but does not end the loop, which goes back to sleep.
        QCOMPARE(m_rig->account.signInChecks, 2);
        m_rig->account.signedIn = true;
        m_sleeper.open();
        QCOMPARE(passes.size(), 2);
        // One wait after the start and one after each of the two openings.
        QCOMPARE(m_sleeper.waits.size(), 3);
    }

    void analyticsRefreshOnceAfterTwentySeconds()
    {
        ProjectRecord *project = addProject("Tally");
        AnalyticsCache cache;
        // The project has an analytics request; the job is about refreshing data that was already
        // asked for.
        cache.requestIDs = {"r1"};
        QVERIFY(project->setAnalyticsCache(cache));
        const auto model = makeModel();
        QSignalSpy due(model.get(), &AppModel::analyticsRefreshDue);
        model->scheduleAnalyticsRefresh();
        QCOMPARE(m_sleeper.waits, QList<double>{20});
        QCOMPARE(due.size(), 0);
        m_sleeper.open();
        QCOMPARE(due.size(), 1);
        // The signal carries the project, so the receiver knows whose data to refresh even if
        // another one is opened during the wait.
        QCOMPARE(due.first().first().value<ProjectRecord *>(), project);
    }

    // --- values and mappings -----------------------------------------------------------------

    void valueTypes()
    {
        QCOMPARE(fromRaw<ThemePreference>(u"system"), std::optional(ThemePreference::system));
        QCOMPARE(fromRaw<ThemePreference>(u"System"), std::nullopt);
        QCOMPARE(fromRaw<AssistantFlow>(u"autopilot"), std::optional(AssistantFlow::autopilot));
        QCOMPARE(colorScheme(ThemePreference::dark), std::optional(ColorScheme::dark));
        QCOMPARE(colorScheme(ThemePreference::system), std::nullopt);
        AppSummary a = Fixtures::FoodCal::summary();
        AppSummary b = a;
        b.iconData = QByteArray();
        // An icon without bytes still counts as a difference from the sample's summary, so
        // iconData takes part in the comparison.
        QVERIFY(a != b);
        a.score.reset();
        b = a;
        QCOMPARE(a, b);
        QVERIFY((Fixtures::Badge{"0", Fixtures::BadgeStyle::info}) != (Fixtures::Badge{"0", Fixtures::BadgeStyle::todo}));
        const CodeImport first{QUuid::createUuid(), QUrl::fromLocalFile("/tmp/App")};
        // The folder is the same and only the id differs. Importing one folder twice therefore
        // gives two unequal values, and a property holding them reports a change.
        QVERIFY(first != (CodeImport{QUuid::createUuid(), first.folder}));
    }

    void ascPlatforms_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("expected");
        QTest::newRow("macOS") << "macOS" << "MAC_OS";
        QTest::newRow("visionOS") << "visionOS" << "VISION_OS";
        QTest::newRow("tvOS") << "tvOS" << "TV_OS";
        // Platform names are matched exactly; everything not listed, capitals and the empty text
        // included, becomes IOS, which is also what watchOS maps to.
        QTest::newRow("watchOS") << "watchOS" << "IOS";
        QTest::newRow("capitals") << "MACOS" << "IOS";
        QTest::newRow("empty") << "" << "IOS";
    }

    void ascPlatforms()
    {
        QFETCH(QString, platform);
        QFETCH(QString, expected);
        QCOMPARE(ascPlatform(platform), expected);
    }

    void categoriesFromXcode_data()
    {
        QTest::addColumn<std::optional<QString>>("uti");
        QTest::addColumn<std::optional<QString>>("expected");
        const std::optional<QString> none;
        // The prefix is dropped, the dashes separate words, and the result has to be a known
        // category: "food-and-drink" becomes "Food & Drink". The "and" matters, so
        // "graphics-design" finds nothing, while empty words from doubled dashes do no harm.
        QTest::newRow("food and drink") << std::optional<QString>("public.app-category.food-and-drink")
                                        << std::optional<QString>("Food & Drink");
        QTest::newRow("developer tools") << std::optional<QString>("public.app-category.developer-tools")
                                         << std::optional<QString>("Developer Tools");
        QTest::newRow("bare word") << std::optional<QString>("games") << std::optional<QString>("Games");
        QTest::newRow("capital after prefix") << std::optional<QString>("public.app-category.Games")
                                              << std::optional<QString>("Games");
        QTest::newRow("doubled and trailing dashes") << std::optional<QString>("public.app-category.food--and-drink-")
                                                     << std::optional<QString>("Food & Drink");
        QTest::newRow("graphics-design") << std::optional<QString>("public.app-category.graphics-design") << none;
        // The prefix itself is matched with its letter case, although the word after it may start
        // with a capital.
        QTest::newRow("capitalised prefix") << std::optional<QString>("Public.app-category.games") << none;
        QTest::newRow("prefix alone") << std::optional<QString>("public.app-category.") << none;
        QTest::newRow("absent") << none << none;
    }

    void categoriesFromXcode()
    {
        QFETCH(std::optional<QString>, uti);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(appStoreCategory(uti), expected);
    }

    // Being a listing field is not enough: the support URL is one too, but it does not count as a
    // text field. A finding without a target must give false and not be read through an empty
    // optional.
    void textFieldTargets()
    {
        QVERIFY(targetsTextField(Finding{.target = EditTarget::field(ListingFieldKey::description)}));
        QVERIFY(!targetsTextField(Finding{.target = EditTarget::field(ListingFieldKey::supportURL)}));
        QVERIFY(!targetsTextField(Finding{.target = EditTarget::locale("de-DE")}));
        QVERIFY(!targetsTextField(Finding{.target = EditTarget::screenshots()}));
        QVERIFY(!targetsTextField(Finding{}));
    }
};

// GateSleeper and TestAppModel are declared in this source file, so their moc code is included
// below; the signal that opens the gate and the test slots depend on it.
QTEST_MAIN(TestAppModel)
#include "tst_appmodel.moc"
