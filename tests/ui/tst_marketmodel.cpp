/*
 * Drives a MarketModel as its pages do and checks what it stores, sends and reports: keyword
 * research, similar-app search, the look-alike scan and the assistant's sorting and comparison.
 * Each test gets a new rig, a fake public store and a Market between them; it builds the model,
 * seeds a project's stored market state, opens the project and then starts a run. A run is a QCoro
 * task that starts inside the call, so a test can change pins, inputs or the open project before
 * it hands the task to waitFor. Results are read back from the project's stored state, while the
 * fakes keep the requests for inspection. The Market must be in place before the model is made,
 * because the model receives it as a plain pointer.
 */
#include "app/AccountAssistant.h"
#include "app/AppModel.h"
#include "audit/AuditModel.h"
#include "market/MarketModel.h"

#include "Clock.h"
#include "FakeBackend.h"
#include "FakePublicStore.h"
#include "LocaleRecord.h"
#include "Market.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "SignedOutAssistant.h"
#include "TestData.h"
#include "json/StoredJSON.h"

#include <QBuffer>
#include <QCoroTask>
#include <QCoroTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {

using App = FakePublicStore::App;

// Names of stored search replies, handed to TestData::read, whose bytes the fake store then serves
// as its answers.
const QByteArray things = "appstore-public-api/mas/things.json";
const QByteArray slack = "appstore-public-api/mas/slack.json";

// A signal with a fixed observation time, so that a test can tell a seeded signal from a newly
// researched one by comparing observedAt. Demand has no default and must be given, with nullopt
// for none, because the order of the stored list depends on it; leaving out the rank means the app
// was not ranked for the term.
KeywordSignal storedSignal(const QString &term, std::optional<qint64> demand, std::optional<qint64> rank = {})
{
    return KeywordSignal{.term = term,
                         .storefront = QStringLiteral("US"),
                         .observedAt = QDateTime(QDate(2031, 1, 1), QTime(0, 0), Qt::UTC),
                         .demand = demand,
                         .competition = 10,
                         .yourRank = rank};
}

// Reduces signals to their terms in stored order, so a comparison with a list checks order and
// duplicates as well as content.
QStringList termsOf(const QList<KeywordSignal> &found)
{
    QStringList terms;
    for (const KeywordSignal &signal : found)
        terms.append(signal.term);
    return terms;
}

StoreApp storeApp(qint64 id, const QString &name = {})
{
    StoreApp app;
    app.id = id;
    app.name = name;
    return app;
}

QList<qint64> idsOf(const QList<StoreApp> &apps)
{
    QList<qint64> ids;
    for (const StoreApp &app : apps)
        ids.append(app.id);
    return ids;
}

// One row of a look-alike report. The topic is optional on purpose: nullopt stands for an app
// whose descriptions gave no value, which differs from a topic of 0.
Lookalike lookalike(const QString &id, std::optional<double> topic, const QString &measured = {})
{
    Lookalike item;
    item.id = id;
    item.topic = topic;
    item.measured = measured;
    return item;
}

// Records what it is asked to compare and answers after a short wait, as the engine would.
class RecordingLookalikeCheck final : public LookalikeCheck
{
public:
    // One entry per run, each the own app first and then the others, exactly as they were when
    // that run started.
    QList<QList<Subject>> runs;

    // The subjects come by value, so the coroutine's frame owns them across the wait; references
    // could dangle by the time it resumes.
    QCoro::Task<LookalikeReport> run(Subject app, QList<Subject> others) override
    {
        // Putting the own app in front keeps its inputs in the record and also means the list is
        // never empty, so last() below is valid even when there is nothing to compare with.
        others.prepend(app);
        runs.append(others);
        // The wait keeps the scan unfinished when control returns to the test, which leaves room
        // to change the inputs and ask for a second scan.
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        co_return LookalikeReport{.items = {lookalike(others.last().id, 0.5, "m")},
                                  .notComparable = {}};
    }
};

// Answers with a fixed report.
class FixedLookalikeCheck final : public LookalikeCheck
{
public:
    // Filled in by the test before the model runs the check; left empty, it reports no look-alikes
    // and nothing as not comparable.
    LookalikeReport report;
    int runs = 0;

    QCoro::Task<LookalikeReport> run(Subject, QList<Subject>) override
    {
        ++runs;
        // A copy: QCoro moves from what co_return names.
        LookalikeReport copy = report;
        co_return copy;
    }
};

// A found app that matched one of two search terms. The description matters only to tests that
// look at what is sent to the assistant, so it may be left empty.
SimilarApp similarApp(qint64 id, const QString &description = {})
{
    SimilarApp app;
    app.app = storeApp(id, QStringLiteral("App %1").arg(id));
    app.app.description = description;
    app.termsHit = 1;
    app.termsTotal = 2;
    return app;
}

QByteArray pngOf(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Decodes a data URL only if it carries the JPEG prefix. With another prefix or an empty string
// the result is a null image of size 0x0, so a size comparison fails in the test instead of
// passing by accident.
QImage imageOfDataURL(const QString &url)
{
    const QString prefix = QStringLiteral("data:image/jpeg;base64,");
    if (!url.startsWith(prefix))
        return {};
    return QImage::fromData(QByteArray::fromBase64(url.mid(prefix.size()).toLatin1()));
}

QJsonObject verdict(qint64 id, const QString &kind, const QString &why)
{
    return {{"id", id}, {"kind", kind}, {"why", why}};
}

} // namespace

// Counts the requests made through it.
class CountingNetwork : public QNetworkAccessManager
{
public:
    int requests = 0;

protected:
    // QNetworkAccessManager passes its requests through this virtual method, so counting here
    // catches a request at the moment it is made, before a reply exists. The base class still does
    // the sending.
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        ++requests;
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

// The test class keeps one rig, one fake store and one Market for the running test only. The
// helpers build models and projects on them, and the slots below are run by Qt Test, with init and
// cleanup around each data row as well as each plain test.
class TestMarketModel : public QObject
{
    Q_OBJECT

private:
    // Plain pointers run between these three: the application model gets the Market, and the
    // Market gets the rig's network and clock. Replacing m_market therefore has to happen before
    // the model of the test is made, or that model would keep a pointer to a deleted object.
    std::unique_ptr<ScreenRig> m_rig;
    std::unique_ptr<FakePublicStore> m_public;
    std::unique_ptr<Market> m_market;

    // The public store on a loopback port that drops every connection: nothing answers.
    bool useDeadStore(QTcpServer &closing, int &connections)
    {
        // Listening without a port lets the system pick a free one, so parallel test programs
        // don't collide. The server stays open on purpose: connections are accepted and then
        // dropped, which also makes the attempts countable.
        if (!closing.listen(QHostAddress::LocalHost))
            return false;
        // The handler holds both arguments by reference, so they must be the caller's own
        // variables and live through the run. The server is also the connection's context object,
        // which removes the handler when the server goes.
        connect(&closing, &QTcpServer::newConnection, &closing, [&closing, &connections] {
            while (QTcpSocket *socket = closing.nextPendingConnection()) {
                ++connections;
                // Aborting closes the socket at once without an HTTP answer, so a request ends
                // with an error instead of waiting for a timeout.
                socket->abort();
                socket->deleteLater();
            }
        });
        const QUrl dead(QStringLiteral("http://127.0.0.1:%1").arg(closing.serverPort()));
        m_market = std::make_unique<Market>(&m_rig->network, dead, dead, &m_rig->clock());
        return true;
    }

    // Makes an application model whose public store is the current m_market. Call useDeadStore or
    // assign another Market before this, never after, since the pointer is taken here.
    MarketModel &makeModel()
    {
        AppModel::Services services = m_rig->services();
        services.publicStore = m_market.get();
        AppModel &app = m_rig->makeApp(Screen::keywords, services);
        return *app.market();
    }

    // A model whose assistant is the loopback backend's, signed in as a guest.
    MarketModel *makeSignedInModel()
    {
        // Signing in comes before the services are put together, because the assistant is taken
        // from the rig afterwards. A failed sign-in gives null, which callers check with QVERIFY
        // before they use the model.
        if (!m_rig->signInToBackend())
            return nullptr;
        AppModel::Services services = m_rig->services();
        services.publicStore = m_market.get();
        services.assistant = m_rig->assistant();
        return m_rig->makeApp(Screen::similar, services).market();
    }

    // The input part of the latest assistant call. Without a call it is an empty object, so a test
    // that expected one fails on its comparisons rather than on last() of an empty list.
    QJsonObject lastInput() const
    {
        const QList<QJsonObject> calls = m_rig->backend()->aiCalls();
        return calls.isEmpty() ? QJsonObject() : calls.last().value("input").toObject();
    }

    // Adds a project with one primary locale and writes its texts through the store as user edits,
    // so they also enter the field history. Keywords come before the subtitle here; both are plain
    // strings, and swapping them would compile. The project is not opened: tests first seed its
    // market state and then open it.
    ProjectRecord *addProject(const QString &name, const QString &keywords, const QString &subtitle,
                              const QString &description = {})
    {
        auto *project = new ProjectRecord(name, "iOS", "1.0", "#2F9BFF", "en-US", "prePublish", true, "", {},
                                          m_rig->manualClock.now());
        project->appendLocale(new LocaleRecord("en-US", true, {}));
        // From here on the pointer returned by insert is the one in use, for the edits as well as
        // for the caller.
        project = m_rig->store().context()->insert(project);
        ProjectStore &store = m_rig->store();
        store.edit(name, ListingFieldKey::name, project, "en-US", "user");
        store.edit(keywords, ListingFieldKey::keywords, project, "en-US", "user");
        store.edit(subtitle, ListingFieldKey::subtitle, project, "en-US", "user");
        store.edit(description, ListingFieldKey::description, project, "en-US", "user");
        return project;
    }

    // Changes the stored market state behind the model's back. The change works on a copy, and
    // nothing reaches the project until setMarket writes the whole state, so fields the change
    // leaves alone keep their values.
    static void store(ProjectRecord *project, const std::function<void(MarketState &)> &change)
    {
        MarketState state = project->market();
        change(state);
        project->setMarket(state);
    }

private Q_SLOTS:
    void init()
    {
        // The rig comes first because the Market takes the addresses of its network and clock.
        // Both base URLs point at the one fake, so searches and charts are answered by the same
        // server.
        m_rig = std::make_unique<ScreenRig>();
        m_public = std::make_unique<FakePublicStore>();
        QVERIFY(m_public->start());
        m_market = std::make_unique<Market>(&m_rig->network, m_public->baseURL(), m_public->baseURL(), &m_rig->clock());
    }
    void cleanup()
    {
        // The rig goes first because its application model holds a plain pointer to the Market.
        // Members left to destruct by themselves would go in reverse order of declaration, with
        // the Market before the rig.
        m_rig.reset();
        m_market.reset();
        m_public.reset();
    }

    // --- state -----------------------------------------------------------------------------------

    void withoutAProjectNothingIsReadOrWritten()
    {
        MarketModel &model = makeModel();
        QCOMPARE(model.state(), MarketState());
        QCOMPARE(model.state().storefront, QStringLiteral("us"));
        QVERIFY(!model.similarity());
        // With no project open there is nowhere to write, so the pin must be ignored rather than
        // fail, and autoLoad must leave no task to take.
        model.togglePin(1);
        model.autoLoad();
        QVERIFY(!model.takeAutoLoadTask());
        QVERIFY(model.seedTerms().isEmpty());
        QCOMPARE(model.similarityKey(), QString());
    }

    void undecodableStateIsNeverOverwritten()
    {
        MarketModel &model = makeModel();
        ProjectRecord *project = addProject("Tally", "count", "");
        // A string where the list of pins belongs makes the stored data unreadable as a whole. The
        // model then shows a default state, and writing that default back after a pin would
        // destroy what the user had.
        const QByteArray broken = R"({"pinned": "not a list"})";
        project->setMarketData(broken);
        m_rig->app()->openProject(project);
        QCOMPARE(model.state(), MarketState());
        model.togglePin(42);
        model.setLabel(42, QStringLiteral("Rival"));
        // The raw bytes are compared, not the state: a state read from damaged data looks like the
        // default whether or not it was overwritten.
        QCOMPARE(project->marketData(), std::optional<QByteArray>(broken));
    }

    // One signal that does not read hides neither the others nor itself: a write keeps it.
    void oneUnreadableSignalSurvivesAWrite()
    {
        MarketModel &model = makeModel();
        ProjectRecord *project = addProject("Tally", "count", "");
        MarketState state;
        state.keywordSignals = {storedSignal("count", 3)};
        QJsonObject json = state.toJson();
        QJsonArray list = json.value("signals").toArray();
        // A number in place of the term's text makes just this entry unreadable, while the list
        // around it stays valid JSON.
        list.append(QJsonObject{{"term", 7}});
        json.insert("signals", list);
        project->setMarketData(QJsonDocument(json).toJson(QJsonDocument::Compact));
        m_rig->app()->openProject(project);
        QCOMPARE(termsOf(model.state().keywordSignals), QStringList{"count"});
        // The pin has nothing to do with signals but makes the model write the state again. The
        // list must then still hold two entries, the readable one and the raw one that the model
        // doesn't show.
        model.togglePin(42);
        const QJsonObject written = QJsonDocument::fromJson(*project->marketData()).object();
        QCOMPARE(written.value("signals").toArray().size(), 2);
        QCOMPARE(model.state().pinned, QList<qint64>{42});
    }

    // --- keyword research --------------------------------------------------------------------------

    void seedTerms_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QStringList>("seeds");
        QTest::newRow("name tail after a dash") << "Sleep Sounds - White Noise Machine" << "" << "Relax fast"
                                                << QStringList{"white noise machine", "Relax fast"};
        // The tail after the colon is "Go", too short to be searched, and with no keywords and no
        // subtitle the result is empty.
        QTest::newRow("short tail is no term") << "Acme: Go" << "" << "" << QStringList{};
        // The field splits into "budget", "Budget", an empty part and "expenses". Trimming and
        // comparing without case leaves the first "budget" and "expenses", and the subtitle
        // "budget" adds nothing new.
        QTest::newRow("duplicates ignoring case") << "Budgeteer" << "budget, Budget ,,expenses" << "budget"
                                                  << QStringList{"budget", "expenses"};
        QStringList fifteen;
        for (int i = 1; i <= 15; ++i)
            fifteen.append(QStringLiteral("term%1").arg(i));
        // The name's tail takes the first of the twelve places, so only eleven of the fifteen
        // keywords follow: term1 to term11.
        QStringList twelve{"calorie counter"};
        twelve.append(fifteen.mid(0, 11));
        QTest::newRow("at most twelve") << "FoodCal: Calorie Counter" << fifteen.join(',') << "" << twelve;
    }
    void seedTerms()
    {
        QFETCH(QString, name);
        QFETCH(QString, keywords);
        QFETCH(QString, subtitle);
        QFETCH(QStringList, seeds);
        MarketModel &model = makeModel();
        m_rig->app()->openProject(addProject(name, keywords, subtitle));
        QCOMPARE(model.seedTerms(), seeds);
    }

    // Five terms with the fourth failing, twenty blanks after them and one term past the limit:
    // new found replace old ones of their term; the failed and the unattempted term keep theirs.
    void researchOfFiveTermsWithOneFailing()
    {
        MarketModel &model = makeModel();
        ProjectRecord *project = addProject("Tally", "count", "");
        store(project, [](MarketState &state) {
            // Each seeded signal has its own part: "things" is researched again, "notes" is tried
            // and fails, "late" is never tried, and "gamma" is not asked for and has no demand, so
            // it must sort last.
            state.keywordSignals = {storedSignal("things", 1), storedSignal("notes", 7), storedSignal("late", 3),
                                    storedSignal("gamma", std::nullopt)};
        });
        m_rig->app()->openProject(project);
        m_public->setTermReply("things", 200, TestData::read(things));
        m_public->setTermReply("slack", 200, TestData::read(slack));
        m_public->setTermReply("notes", 503, "busy");

        // "Things" is asked for with a capital but is answered and stored as "things", so it
        // replaces the seeded signal instead of standing beside it.
        QStringList terms{"Things", "slack", "todo", "notes", "bbedit"};
        // Five terms and fifteen blanks make twenty entries, which puts "late" in place 21, past
        // the limit. The blanks take up places but send nothing, hence the five searches counted
        // below.
        for (int i = 0; i < 15; ++i)
            terms.append(QStringLiteral("  "));
        terms.append("late");
        QCoro::waitFor(model.researchKeywords(terms));

        // The failure of the fourth term is reported by name, yet the run goes on: "bbedit" comes
        // after it and is still among the results.
        QCOMPARE(model.error(), std::optional<QString>(QStringLiteral("Couldn't reach the App Store for \u201Cnotes\u201D.")));
        QVERIFY(!model.running().contains("keywords"));
        QCOMPARE(m_public->requests(FakePublicStore::Route::search).size(), 5);
        const QList<KeywordSignal> found = model.state().keywordSignals;
        QCOMPARE(found.size(), 7);
        for (const char *term : {"things", "slack", "todo", "bbedit", "notes", "late", "gamma"})
            QVERIFY2(termsOf(found).contains(term), qPrintable(term));
        const auto notes = std::find_if(found.begin(), found.end(), [](const auto &s) { return s.term == "notes"; });
        QCOMPARE(notes->demand, std::optional<qint64>(7));
        const auto fresh = std::find_if(found.begin(), found.end(), [](const auto &s) { return s.term == "things"; });
        // The demand might happen to be the same, so the observation time is what proves that this
        // signal is the new one.
        QVERIFY(fresh->observedAt != storedSignal("things", 1).observedAt);
        // Highest demand first, no demand last.
        for (qsizetype i = 1; i < found.size(); ++i)
            QVERIFY(found[i - 1].demand.value_or(-1) >= found[i].demand.value_or(-1));
    }

    // A store that answers nothing at all ends the run at the first term with its sentence, instead
    // of every term waiting out its own timeouts.
    void researchStopsWhenNothingAnswers()
    {
        QTcpServer closing;
        int connections = 0;
        QVERIFY(useDeadStore(closing, connections));
        MarketModel &model = makeModel();
        m_rig->app()->openProject(addProject("Tally", "count", ""));
        QStringList terms;
        for (int i = 0; i < 12; ++i)
            terms.append(QStringLiteral("term%1").arg(i));
        // Twelve good terms are offered, so a run that tried each of them would open at least
        // twelve connections. The small upper bound below shows that it stopped at the first.
        QCoro::waitFor(model.researchKeywords(terms));
        QCOMPARE(model.error(),
                 std::optional<QString>(QStringLiteral("Couldn't reach the App Store. Check your connection and try again.")));
        QVERIFY(!model.running().contains("keywords"));
        // Qt may open a request's connection again once; every term would be twelve or more.
        QVERIFY2(connections >= 1 && connections <= 3, qPrintable(QString::number(connections)));
    }

    // Offline, a similar-app search ends after its first search with the Keywords sentence, and
    // the automatic research stops at the keywords, so nothing stays busy.
    void similarAppsOfflineEndWithTheSentence()
    {
        QTcpServer closing;
        int connections = 0;
        QVERIFY(useDeadStore(closing, connections));
        MarketModel &model = makeModel();
        m_rig->app()->openProject(addProject("Tally", "count,tally,clicker,habit", "Tap counter"));
        QCoro::waitFor(model.findSimilar());
        QCOMPARE(model.error(),
                 std::optional<QString>(QStringLiteral("Couldn't reach the App Store. Check your connection and try again.")));
        QVERIFY(!model.isBusy());
        QVERIFY2(connections >= 1 && connections <= 2, qPrintable(QString::number(connections)));

        // The server's handler counts into this same variable, so setting it to zero makes the
        // bound below apply to the automatic run alone.
        connections = 0;
        // autoLoad starts the research and leaves its task to be taken; the test takes it in order
        // to wait for the end.
        model.autoLoad();
        std::optional<QCoro::Task<>> task = model.takeAutoLoadTask();
        QVERIFY(task);
        QCoro::waitFor(std::move(*task));
        QVERIFY(!model.isBusy());
        // similarAt is written only by a finished similar-app search, so its absence shows that
        // the automatic run ended with the keywords.
        QVERIFY(!model.state().similarAt);
        QCOMPARE(model.error(),
                 std::optional<QString>(QStringLiteral("Couldn't reach the App Store. Check your connection and try again.")));
        QVERIFY2(connections >= 1 && connections <= 2, qPrintable(QString::number(connections)));
    }

    void addToKeywordField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("after");
        // The term is found without regard to case, and a refused term leaves the field exactly as
        // it was, capital letter included.
        QTest::newRow("already there") << "Budget,food" << "budget" << "Already in your keyword field." << "Budget,food";
        const QString ninetyFour(94, QLatin1Char('a'));
        // The comma counts too: 94 bytes, one comma and six letters make 101, one over the limit.
        // The next row has five letters, makes exactly 100 and is accepted.
        QTest::newRow("101 bytes") << ninetyFour << "abcdef" << "Doesn't fit: 101/100 bytes. Remove a weaker term first."
                                   << ninetyFour;
        QTest::newRow("exactly 100 bytes") << ninetyFour << "abcde" << "" << ninetyFour + ",abcde";
        // Adding a term also rewrites the old part of the field: the spaces around the commas go,
        // since they would use up bytes of the hundred.
        QTest::newRow("normalises the field") << " calories , food" << "tracker" << "" << "calories,food,tracker";
    }
    void addToKeywordField()
    {
        QFETCH(QString, field);
        QFETCH(QString, term);
        QFETCH(QString, message);
        QFETCH(QString, after);
        MarketModel &model = makeModel();
        ProjectRecord *project = addProject("Tally", field, "");
        m_rig->app()->openProject(project);
        // addProject has already written the field once, so the history is counted before the call
        // and compared by difference.
        const qsizetype changes = m_rig->store().history(project, ListingFieldKey::keywords).size();
        const std::optional<QString> said = model.addToKeywordField(term);
        QCOMPARE(said.value_or(QString()), message);
        QCOMPARE(m_rig->store().value(project, ListingFieldKey::keywords, "en-US"), after);
        // An added term is one edit and makes one history entry; a refused one must make none,
        // even if the field's text would come out the same.
        QCOMPARE(m_rig->store().history(project, ListingFieldKey::keywords).size(), changes + (message.isEmpty() ? 1 : 0));
    }

    // --- similar apps ------------------------------------------------------------------------------

    void similarSearchStopsWithoutTerms()
    {
        MarketModel &model = makeModel();
        m_rig->app()->openProject(addProject("Tally", "", ""));
        // Keywords and subtitle are both empty and the name has no tail to use, so there are no
        // seed terms. The run has to end with advice, and the empty request list shows that it did
        // so before any search.
        QCoro::waitFor(model.findSimilar());
        QCOMPARE(model.error(), std::optional<QString>(QStringLiteral(
                                    "Add keywords first (or a subtitle): similar apps come from what people search.")));
        QVERIFY(m_public->requests(FakePublicStore::Route::search).isEmpty());
        QVERIFY(model.running().isEmpty());
    }

    // Real search replies scored off the main thread; a pin set while the searches wait, labels,
    // a pinned competitor not found again and an assistant verdict all survive, and a fresh model
    // over the same store reads them back.
    void similarAppsAreScoredAndKeepPinsLabelsAndVerdicts()
    {
        MarketModel &model = makeModel();
        ProjectRecord *project = addProject("Listy: Tasks & Notes", "todo,checklist,things", "Plan your day",
                                            "Organise tasks, projects and checklists in one calm to-do list. "
                                            "Plan your day and tick things off.");
        project->setPrimaryCategory(QStringLiteral("Productivity"));
        const StoreApp kept = storeApp(777, QStringLiteral("Pinned Rival"));
        store(project, [&](MarketState &state) {
            state.competitors = {kept};
            state.pinned = {777};
            // This stored entry carries only the id and a verdict. The search finds the app again
            // with its store data, and the verdict has to be carried over to the new entry by id.
            SimilarApp judged; // Things 3, with the assistant's verdict
            judged.app = storeApp(904280696);
            judged.nobi = SimilarApp::Verdict{"direct", "Same job"};
            state.similar = QList<SimilarApp>{judged};
        });
        m_rig->app()->openProject(project);
        m_public->setSearchReply(TestData::read(things));
        m_public->setChartReply(TestData::read("appstore-public-api/node-itunes-feed/test-feed.json"));
        // Slow replies keep the search going for a while, as on a real network, so the pin and
        // label set below fall inside the run.
        m_public->setLatencyMs(150);

        QCoro::Task<> search = model.findSimilar();
        QVERIFY(model.isBusy());
        // Set before the event loop has turned, so the search still has its replies to come. If
        // the run wrote back a state it had read at its start, this pin and label would be lost.
        model.togglePin(555);
        model.setLabel(555, QStringLiteral("Watch"));
        QCoro::waitFor(std::move(search));

        QVERIFY(!model.error());
        QVERIFY(!model.isBusy());
        const MarketState state = model.state();
        QVERIFY(state.similar && !state.similar->isEmpty());
        QCOMPARE(state.similarVersion, std::optional<qint64>(3));
        QCOMPARE(state.similarKey, std::optional<QString>(model.similarityKey()));
        QCOMPARE(model.similarityKey().size(), 24);
        QVERIFY(state.similarTerms && state.similarTerms->contains("todo"));
        // Pins keep the order in which they were set, and finding new competitors must not sort
        // them.
        QCOMPARE(state.pinned, (QList<qint64>{777, 555}));
        QCOMPARE(state.labels.value(555), QStringLiteral("Watch"));
        // The pinned rival is not among the replies, so nothing would bring it back; it is kept
        // and put after the competitors that were found.
        QCOMPARE(state.competitors.last().id, 777);
        QVERIFY(idsOf(state.competitors).contains(904280696));
        const auto things3 = std::find_if(state.similar->begin(), state.similar->end(),
                                          [](const SimilarApp &app) { return app.app.id == 904280696; });
        QVERIFY(things3 != state.similar->end());
        QCOMPARE(things3->nobi, std::optional<SimilarApp::Verdict>(SimilarApp::Verdict{"direct", "Same job"}));

        // A fresh application model over the same store reads the same research.
        AppModel::Services services = m_rig->services();
        services.publicStore = m_market.get();
        AppModel &again = m_rig->makeApp(Screen::keywords, services);
        again.openProject(m_rig->store().project(project->id()));
        // The whole state is compared, so a field that is kept in memory but not written, or not
        // read back, shows up here.
        QCOMPARE(again.market()->state(), state);
    }

    void similarSearchOfflineKeepsTheStoredResults()
    {
        MarketModel &model = makeModel();
        ProjectRecord *project = addProject("Tally", "count,tally", "");
        const StoreApp kept = storeApp(9, QStringLiteral("Old"));
        store(project, [&](MarketState &state) { state.competitors = {kept}; });
        m_rig->app()->openProject(project);
        // The server can be reached but answers each search with an error. The user gets the same
        // sentence as without a connection, and the old competitors stay because nothing was found
        // to replace them.
        m_public->setStatus(FakePublicStore::Route::search, 500);
        QCoro::waitFor(model.findSimilar());
        QCOMPARE(model.error(),
                 std::optional<QString>(QStringLiteral("Couldn't reach the App Store. Check your connection and try again.")));
        QCOMPARE(model.state().competitors, QList<StoreApp>{kept});
        // Without a version the state doesn't claim a finished search, so a failed run can't pass
        // for a completed one.
        QVERIFY(!model.state().similarVersion);
    }

    void searchesAskForMacAppsOnlyForMacOS_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("entity");
        QTest::newRow("macOS") << "macOS" << "macSoftware";
        // The platform is matched with its exact case: only "macOS" asks for Mac software, and
        // "macos" falls under the general entity like iOS does.
        QTest::newRow("lower-case macos") << "macos" << "software";
        QTest::newRow("iOS") << "iOS" << "software";
    }
    void searchesAskForMacAppsOnlyForMacOS()
    {
        QFETCH(QString, platform);
        QFETCH(QString, entity);
        MarketModel &model = makeModel();
        ProjectRecord *project = addProject("Tally", "count", "");
        project->setPlatform(platform);
        m_rig->app()->openProject(project);
        QCoro::waitFor(model.findSimilar());
        const QList<RecordedRequest> searches = m_public->requests(FakePublicStore::Route::search);
        // Needed before the loop, which would pass without checking anything if no search had been
        // sent.
        QVERIFY(!searches.isEmpty());
        for (const RecordedRequest &request : searches)
            QCOMPARE(request.queryValue("entity"), entity);
    }

    void pinAndExcludeAreExclusive()
    {
        MarketModel &model = makeModel();
        m_rig->app()->openProject(addProject("Tally", "count", ""));
        // Traced through: excluding 1 and then pinning it empties the excluded list; pinning 2
        // gives pins 1 and 2; excluding 1 leaves 2. Toggling 2 removes it, pinning 3 gives 3, and
        // toggling 2 again puts it at the end, so the order is 3, 2.
        model.toggleExcluded(1);
        model.togglePin(1);
        QCOMPARE(model.state().excluded, QList<qint64>{});
        model.togglePin(2);
        model.toggleExcluded(1);
        QCOMPARE(model.state().pinned, QList<qint64>{2});
        model.togglePin(2);
        model.togglePin(3);
        model.togglePin(2);
        QCOMPARE(model.state().pinned, (QList<qint64>{3, 2}));
        model.setLabel(3, QStringLiteral("Rival"));
        // No label removes the entry rather than storing an empty one, so the map ends up empty.
        model.setLabel(3, std::nullopt);
        QVERIFY(model.state().labels.isEmpty());
    }

    // --- runs and projects -------------------------------------------------------------------------

    // A run ends after another project was opened: its results go to the project it started for.
    void runAcrossAProjectSwitch()
    {
        MarketModel &model = makeModel();
        ProjectRecord *first = addProject("Tally", "count", "");
        ProjectRecord *second = addProject("Other", "other", "");
        m_rig->app()->openProject(first);
        m_public->setSearchReply(TestData::read(things));
        m_public->setLatencyMs(150);

        QCoro::Task<> research = model.researchKeywords({"things"});
        // No event loop turns between the start of the run and this switch, so the other project
        // is sure to be open when the first reply comes in.
        m_rig->app()->openProject(second);
        QCoro::waitFor(std::move(research));

        QVERIFY(!model.isBusy());
        QCOMPARE(termsOf(first->market().keywordSignals), QStringList{"things"});
        QVERIFY(second->market().keywordSignals.isEmpty());
        // The model's state is that of the open project, now the second one, so the finished run
        // must not show here although its results are stored in the first.
        QVERIFY(model.state().keywordSignals.isEmpty());

        m_rig->app()->openProject(first);
        QCoro::Task<> search = model.findSimilar();
        m_rig->app()->openProject(second);
        QCoro::waitFor(std::move(search));
        QVERIFY(first->market().similarVersion);
        QVERIFY(!second->market().similarVersion);
    }

    void secondRunOfAKindReturnsAtOnce()
    {
        MarketModel &model = makeModel();
        m_rig->app()->openProject(addProject("Tally", "count", ""));
        m_public->setLatencyMs(100);
        QCoro::Task<> first = model.researchKeywords({"one"});
        // This call comes back while the first run is still waiting for its reply. The check after
        // it shows that the refused run did not clear the running mark that belongs to the first,
        // and "two" is never researched.
        QCoro::waitFor(model.researchKeywords({"two"}));
        QVERIFY(model.running().contains("keywords"));
        QCoro::waitFor(std::move(first));
        QCOMPARE(termsOf(model.state().keywordSignals), QStringList{"one"});
    }

    // A run shows as going at once but sends nothing before the window's next frame (without a
    // window, the next turn of the event loop), so that the page starting it is drawn first.
    void runsSendNothingBeforeTheNextFrame_data()
    {
        QTest::addColumn<bool>("similar");
        QTest::newRow("keyword research") << false;
        QTest::newRow("similar apps") << true;
    }
    void runsSendNothingBeforeTheNextFrame()
    {
        QFETCH(bool, similar);
        // The counting network is local to this test and the Market keeps its address, so the
        // Market is replaced before the model is made and taken down again before the test
        // returns.
        CountingNetwork network;
        m_market = std::make_unique<Market>(&network, m_public->baseURL(), m_public->baseURL(), &m_rig->clock());
        MarketModel &model = makeModel();
        m_rig->app()->openProject(addProject("Tally", "count,tally", "Tap counter"));
        const QStringList terms{QStringLiteral("tally")};
        QCoro::Task<> run = similar ? model.findSimilar() : model.researchKeywords(terms);
        QVERIFY(model.isBusy());
        // Nothing has turned the event loop since the run began, so the run has marked itself busy
        // but cannot have passed its first wait.
        QCOMPARE(network.requests, 0);
        QCoro::waitFor(std::move(run));
        QVERIFY(network.requests > 0);
        QVERIFY(!model.isBusy());
        // Rig and Market go here, in the order cleanup uses, because the local network is
        // destroyed when this function returns. Cleanup then resets empty pointers, which does
        // nothing.
        m_rig.reset();
        m_market.reset();
    }

    // --- look-alike scan ----------------------------------------------------------------------------

    // A scan asked for while one runs is not dropped: the running one scans again with the new
    // inputs, and a scan with unchanged inputs does nothing.
    void lookalikeScanRunsAgainForInputsChangedMeanwhile()
    {
        MarketModel &model = makeModel();
        RecordingLookalikeCheck engine;
        model.setLookalikeCheck(&engine);
        ProjectRecord *other = addProject("Other", "other", "Other subtitle", "Other description");
        ProjectRecord *project = addProject("Tally", "count", "", "Count anything.");
        StoreApp rival = storeApp(11, "Rival");
        rival.seller = "Rival Co";
        rival.iconURL = QStringLiteral("https://example.com/icon.png");
        store(project, [&](MarketState &state) { state.competitors = {rival, storeApp(12, "Second")}; });
        m_rig->app()->openProject(project);

        QCoro::Task<> first = model.runLookalikeCheck();
        QVERIFY(model.running().contains("lookalike"));
        // A scan is listed as running but doesn't count as busy, unlike a research run or a
        // similar-app search.
        QVERIFY(!model.isBusy());
        // The edit lands while the engine is in its wait, so the first scan already holds the old
        // description and its answer is out of date when it arrives.
        m_rig->store().edit("Count anything, fast.", ListingFieldKey::description, project, "en-US", "user");
        QCoro::waitFor(model.runLookalikeCheck()); // returns at once
        QCoro::waitFor(std::move(first));

        // One run for the old text and one for the new: the second call started no engine run of
        // its own but left the first task to do it, which is why waiting for the first is enough.
        QCOMPARE(engine.runs.size(), 2);
        QVERIFY(!model.running().contains("lookalike"));
        const QList<LookalikeCheck::Subject> subjects = engine.runs.last();
        // The own app, the two competitors and the other project, in that order. The open project
        // must not appear a second time among the user's own apps.
        QCOMPARE(subjects.size(), 4);
        QCOMPARE(subjects[0].id, QStringLiteral("me"));
        // Subtitle and description are joined with a full stop and a space. The subtitle is empty
        // here, so the text starts with the joint itself.
        QCOMPARE(subjects[0].text, QStringLiteral(". Count anything, fast."));
        QCOMPARE(subjects[1].id, QStringLiteral("store-11"));
        QCOMPARE(subjects[1].seller, QStringLiteral("Rival Co"));
        QCOMPARE(subjects[1].iconURL, rival.iconURL);
        QCOMPARE(subjects[3].id, QStringLiteral("own-") + other->id().toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(subjects[3].seller, QStringLiteral("Your app"));
        QCOMPARE(subjects[3].text, QStringLiteral("Other subtitle. Other description"));
        QVERIFY(model.lookalikes());
        // The key names the inputs of the stored result: the project, the store's revision and the
        // ids compared. An edit raises the revision, so the key no longer matches and the next
        // call scans again; with an equal key the call below does nothing.
        QCOMPARE(*model.lookalikeKey(), StoredJSON::uuidText(project->id()) + "|"
                                            + QString::number(m_rig->store().revision()) + "|[11, 12]|1");

        QCoro::waitFor(model.runLookalikeCheck());
        QCOMPARE(engine.runs.size(), 2);
    }

    // The audit says research is under way while it runs and stops saying so once it ends, also
    // when it ends offline without storing anything new.
    void auditNoteFollowsTheResearch()
    {
        QTcpServer closing;
        int connections = 0;
        QVERIFY(useDeadStore(closing, connections));
        MarketModel &model = makeModel();
        AppModel &app = *m_rig->app();
        app.openProject(addProject("Tally", "count,tally,clicker,habit", "Tap counter"));
        AuditModel audit(&app);
        QStringList notes;
        // The note is recorded at each change signal, as a bound page would read it, so a note
        // that changed without a signal would be missing from the list.
        connect(&audit, &AuditModel::changed, &audit, [&] { notes.append(audit.searchNote()); });
        // Showing the audit starts the automatic research, whose task is taken from the market
        // model just below.
        audit.appear();
        std::optional<QCoro::Task<>> task = model.takeAutoLoadTask();
        QVERIFY(task);
        QCoro::waitFor(std::move(*task));
        QVERIFY(!model.isBusy());
        QVERIFY(notes.contains(QStringLiteral("Checking search ranks and similar apps\u2026 the score updates when that finishes.")));
        QVERIFY2(!notes.last().startsWith(QStringLiteral("Checking")), qPrintable(notes.last()));
        // The last note announced must also be the current one; otherwise the page would go on
        // showing an old sentence after the research ended.
        QCOMPARE(notes.last(), audit.searchNote());
    }

    // --- automatic research ------------------------------------------------------------------------

    // Offline, every visit starts the research again but keeps researched terms; the first
    // successful search cleans them once, and a later visit with the same listing does nothing.
    void automaticResearchOffline()
    {
        MarketModel &model = makeModel();
        ProjectRecord *project = addProject("Tally", "counter", "", "Count anything with a tap.");
        store(project, [](MarketState &state) {
            // "pizza" occurs nowhere in the listing and has no rank, "counter" is in the keyword
            // field, and "ranked" is not in the listing but has a rank of 4. Only the first may be
            // cleaned away.
            state.keywordSignals = {storedSignal("pizza", 5), storedSignal("counter", 9),
                                    storedSignal("ranked", 1, 4)};
        });
        m_rig->app()->openProject(project);
        m_public->setStatus(FakePublicStore::Route::search, 500);
        // Two visits are needed: the second one getting a task shows that a failed run was not
        // recorded as done. "pizza" must stay through both, since cleaning waits for a search that
        // succeeds.
        for (int visit = 0; visit < 2; ++visit) {
            model.autoLoad();
            std::optional<QCoro::Task<>> task = model.takeAutoLoadTask();
            QVERIFY(task);
            QCoro::waitFor(std::move(*task));
            QVERIFY(termsOf(model.state().keywordSignals).contains("pizza"));
        }

        m_public->setStatus(FakePublicStore::Route::search, 200);
        m_public->setSearchReply(TestData::read(things));
        model.autoLoad();
        std::optional<QCoro::Task<>> task = model.takeAutoLoadTask();
        QVERIFY(task);
        QCoro::waitFor(std::move(*task));
        const MarketState state = model.state();
        QCOMPARE(state.similarVersion, std::optional<qint64>(3));
        QVERIFY(!termsOf(state.keywordSignals).contains("pizza"));
        QVERIFY(termsOf(state.keywordSignals).contains("counter"));
        QVERIFY(termsOf(state.keywordSignals).contains("ranked"));

        model.autoLoad();
        // The listing is unchanged since the successful run, so the visit leaves no task and sends
        // nothing.
        QVERIFY(!model.takeAutoLoadTask());

        // A changed listing is researched again.
        m_rig->store().edit("Count anything, fast.", ListingFieldKey::description, project, "en-US", "user");
        model.autoLoad();
        std::optional<QCoro::Task<>> again = model.takeAutoLoadTask();
        QVERIFY(again);
        QCoro::waitFor(std::move(*again));
    }

    // --- the assistant ---------------------------------------------------------------------------

    // 30 similar apps, one excluded: the first 25 others go out with their descriptions cut and
    // the app story standing in for a listing with next to no words. The first verdict of an id
    // wins, unknown ids are ignored, an app without one keeps its old verdict, and a pin set
    // while the assistant answers is kept.
    void sortingSendsTwentyFiveAndStoresTheVerdicts()
    {
        MarketModel *model = makeSignedInModel();
        QVERIFY(model);
        ProjectRecord *project = addProject("Tally", "count", "Count", "");
        project->setAppStory(QStringLiteral("A calm counter for everything you track."));
        store(project, [](MarketState &state) {
            QList<SimilarApp> similar;
            // Ids run from 1 to 30 in order, so the app with id n stands at index n - 1 in the
            // checks below. The 400 letters are more than the 300 that are sent.
            for (qint64 id = 1; id <= 30; ++id)
                similar.append(similarApp(id, QString(400, QLatin1Char('x'))));
            // The app with id 5 has a verdict from before and gets none in the reply, so it shows
            // whether a sort wipes what it doesn't mention.
            similar[4].nobi = SimilarApp::Verdict{"adjacent", "old"};
            state.similar = similar;
            state.excluded = {2};
        });
        m_rig->app()->openProject(project);
        // The reply tries the awkward cases: id 1 is judged twice, 999 was never sent, and 3 is an
        // ordinary answer. It has to be set before the sort starts.
        m_rig->backend()->setAIResult("sort_competitors",
                                      {{"verdicts", QJsonArray{verdict(1, "direct", "first"), verdict(1, "adjacent", "second"),
                                                               verdict(999, "direct", "unknown"),
                                                               verdict(3, "not_competitor", "A game")}}});

        QCoro::Task<> sorting = model->sortWithNobi();
        QVERIFY(model->sorting());
        // Sorting has its own flag and is left out of isBusy, as the comparison is too.
        QVERIFY(!model->isBusy());
        model->togglePin(7);
        QCoro::waitFor(std::move(sorting));

        QVERIFY(!model->error());
        QVERIFY(model->running().isEmpty());
        const QJsonObject input = lastInput();
        QCOMPARE(input.value("own").toObject().value("text").toString(), QStringLiteral("A calm counter for everything you track."));
        const QJsonArray candidates = input.value("candidates").toArray();
        // With 2 excluded, the first 25 are id 1 and the 24 ids from 3 to 26, so 26 is the last
        // one sent and 27 to 30 are left out.
        QCOMPARE(candidates.size(), 25);
        QCOMPARE(candidates.at(0).toObject().value("id").toInteger(), 1);
        QCOMPARE(candidates.at(1).toObject().value("id").toInteger(), 3);
        QCOMPARE(candidates.at(24).toObject().value("id").toInteger(), 26);
        QCOMPARE(candidates.at(0).toObject().value("description").toString().size(), 300);

        const QList<SimilarApp> stored = *model->state().similar;
        QCOMPARE(stored[0].nobi, std::optional<SimilarApp::Verdict>(SimilarApp::Verdict{"direct", "first"}));
        QCOMPARE(stored[2].nobi, std::optional<SimilarApp::Verdict>(SimilarApp::Verdict{"not_competitor", "A game"}));
        QCOMPARE(stored[4].nobi, std::optional<SimilarApp::Verdict>(SimilarApp::Verdict{"adjacent", "old"}));
        // The app with id 6 was sent, got no verdict and had none before, so it must stay without
        // one instead of getting a default.
        QCOMPARE(stored[5].nobi, std::nullopt);
        QCOMPARE(model->state().pinned, QList<qint64>{7});
    }

    void sortingAsksNothingWithoutCandidatesOrSession()
    {
        MarketModel *model = makeSignedInModel();
        QVERIFY(model);
        ProjectRecord *project = addProject("Tally", "count", "Count", "");
        store(project, [](MarketState &state) {
            state.similar = QList<SimilarApp>{similarApp(1), similarApp(2)};
            state.excluded = {1, 2};
        });
        m_rig->app()->openProject(project);
        // Both similar apps are excluded, so there is no one to judge. The sort ends without a
        // call and without an error even though the user is signed in.
        QVERIFY(!model->canSort());
        QCoro::waitFor(model->sortWithNobi());
        QVERIFY(m_rig->backend()->aiCalls().isEmpty());
        QVERIFY(!model->error());

        // Wraps the rig's assistant so that it counts as signed out, while the backend remains the
        // same and would still record a call.
        SignedOutAssistant signedOut(*m_rig->assistant());
        AppModel::Services services = m_rig->services();
        services.publicStore = m_market.get();
        services.assistant = &signedOut;
        AppModel &app = m_rig->makeApp(Screen::similar, services);
        app.openProject(project);
        QSignalSpy running(app.market(), &MarketModel::runningChanged);
        QCoro::waitFor(app.market()->sortWithNobi());
        // The session is asked about before the candidates: both apps are still excluded here, yet
        // the sign-in is shown. The run never counts as started, so runningChanged stays silent.
        QVERIFY(app.showSignIn());
        QCOMPARE(running.count(), 0);
        QVERIFY(m_rig->backend()->aiCalls().isEmpty());
    }

    void sortingFailureKeepsTheVerdicts()
    {
        MarketModel *model = makeSignedInModel();
        QVERIFY(model);
        ProjectRecord *project = addProject("Tally", "count", "Count", "");
        store(project, [](MarketState &state) {
            SimilarApp judged = similarApp(1);
            judged.nobi = SimilarApp::Verdict{"direct", "Same job"};
            state.similar = QList<SimilarApp>{judged};
        });
        m_rig->app()->openProject(project);
        // The refusal is set up for the assistant's path ahead of the sort. The model turns the
        // error code into a sentence for the user and leaves the stored verdict alone.
        m_rig->backend()->failNext("POST", "/functions/v1/ai", FakeBackend::aiError(409, "duplicate"));
        QCoro::waitFor(model->sortWithNobi());
        QCOMPARE(model->error(), std::optional<QString>(QStringLiteral("That request was already sent.")));
        QCOMPARE(model->state().similar->first().nobi,
                 std::optional<SimilarApp::Verdict>(SimilarApp::Verdict{"direct", "Same job"}));
        QVERIFY(model->running().isEmpty());
    }

    // Ten competitors, the second and fifth not comparable: the first five comparable ones go out
    // with their measured lines; other projects go by description topic, highest first, the one
    // without a name field under its project name; the own icon is a small JPEG.
    void comparisonSendsTheClosestAppsAndStoresTheVerdict()
    {
        MarketModel *model = makeSignedInModel();
        QVERIFY(model);
        ProjectRecord *project = addProject("Tally", "count", "Count anything", "Counts.");
        // Wider than high, so the check on the sent icon also shows that the proportions are kept.
        project->setStoreIconData(pngOf({600, 400}));
        QList<ProjectRecord *> others;
        for (const char *name : {"Alpha", "Bravo", "Charlie", "Delta"}) {
            // The clock moves on before each project, so the four are made with different times
            // and no order among them rests on equal ones.
            m_rig->manualClock.advance(60);
            others.append(addProject(name, "x", "", ""));
        }
        // Charlie loses its name field but remains as a project, so it can only be sent under the
        // project's own name.
        m_rig->store().edit("", ListingFieldKey::name, others[2], "en-US", "user");
        const auto ownID = [](ProjectRecord *other) { return "own-" + StoredJSON::uuidText(other->id()); };
        FixedLookalikeCheck check;
        check.report.notComparable = {"App 2", "App 5"};
        // Topics decide which other projects go out: Charlie with 0.7 comes first, and Alpha and
        // Delta follow with 0.2 each. Bravo has no row in the report and is not sent. The row for
        // store-3 has no topic, only a measured line to pass on.
        check.report.items = {lookalike("store-3", std::nullopt, "icon 0.91"), lookalike(ownID(others[0]), 0.2),
                              lookalike(ownID(others[2]), 0.7), lookalike(ownID(others[3]), 0.2)};
        model->setLookalikeCheck(&check);
        store(project, [](MarketState &state) {
            for (qint64 id = 1; id <= 10; ++id) {
                StoreApp app = storeApp(id, QStringLiteral("App %1").arg(id));
                // Four screenshots each, one more than the three that are sent per app.
                app.screenshotURLs = {"https://a/1.png", "https://a/2.png", "https://a/3.png", "https://a/4.png"};
                state.competitors.append(app);
            }
        });
        m_rig->app()->openProject(project);
        SimilarityResult result;
        result.overall = "low";
        result.label = "Distinct";
        result.reviewNote = "Tally counts; the others plan.";
        m_rig->backend()->setAIResult("similarity_scan", result.toJson());

        QCoro::Task<> comparing = model->compareWithNobi();
        QVERIFY(model->comparing());
        QVERIFY(!model->isBusy());
        model->togglePin(9);
        QCoro::waitFor(std::move(comparing));

        QCOMPARE(check.runs, 1);
        QVERIFY(!model->error());
        const QJsonObject input = lastInput();
        QStringList competitors;
        for (const QJsonValue &app : input.value("competitors").toArray())
            competitors.append(app.toObject().value("name").toString());
        // Apps 2 and 5 are skipped and don't use up places, so the five are filled from further
        // down the list: 1, 3, 4, 6 and 7.
        QCOMPARE(competitors, (QStringList{"App 1", "App 3", "App 4", "App 6", "App 7"}));
        const QJsonObject third = input.value("competitors").toArray().at(1).toObject();
        QCOMPARE(third.value("signals").toString(), QStringLiteral("icon 0.91"));
        QCOMPARE(third.value("screenshots").toArray().size(), 3);
        QStringList owned;
        for (const QJsonValue &app : input.value("owned").toArray())
            owned.append(app.toObject().value("name").toString());
        QCOMPARE(owned, (QStringList{"Charlie", "Alpha", "Delta"}));
        const QImage icon = imageOfDataURL(input.value("own").toObject().value("icon").toString());
        // 600 by 400 is fitted into 256 by 256: the width becomes 256 and the height 400 × 256 /
        // 600 = 170.67, cut to 170.
        QCOMPARE(icon.size(), QSize(256, 170));
        // Charlie has no icon data, and that is sent as an empty string, not as a broken data URL.
        QCOMPARE(input.value("owned").toArray().at(0).toObject().value("icon").toString(), QString());

        QCOMPARE(model->similarity(), std::optional<SimilarityResult>(result));
        QCOMPARE(model->state().similarityDate, std::optional<QDateTime>(m_rig->clock().now()));
        // The pin was set while the assistant was still answering, so storing the verdict must not
        // bring back the state from before it.
        QCOMPARE(model->state().pinned, QList<qint64>{9});

        // A failed comparison leaves the stored verdict.
        m_rig->backend()->failNext("POST", "/functions/v1/ai", FakeBackend::aiError(502, "provider_error"));
        QCoro::waitFor(model->compareWithNobi());
        QCOMPARE(model->error(), std::optional<QString>(QStringLiteral("Nobi couldn't answer just now.")));
        QCOMPARE(model->similarity(), std::optional<SimilarityResult>(result));
    }

    // A verdict that arrives after another project was opened goes to the project it was asked for.
    void comparisonAcrossAProjectSwitch()
    {
        MarketModel *model = makeSignedInModel();
        QVERIFY(model);
        ProjectRecord *first = addProject("Tally", "count", "Count anything", "Counts.");
        ProjectRecord *second = addProject("Other", "other", "Other things", "Others.");
        // The report stays empty, so the comparison has to work without any look-alike rows to
        // choose or order by.
        FixedLookalikeCheck check;
        model->setLookalikeCheck(&check);
        m_rig->app()->openProject(first);
        SimilarityResult result;
        result.label = "Distinct";
        m_rig->backend()->setAIResult("similarity_scan", result.toJson());
        QCoro::Task<> comparing = model->compareWithNobi();
        m_rig->app()->openProject(second);
        QCoro::waitFor(std::move(comparing));
        // Both projects are read directly, since the model itself now shows the second one. The
        // verdict must sit in the first and leave no trace in the second.
        QCOMPARE(first->market().similarity(), std::optional<SimilarityResult>(result));
        QCOMPARE(second->market().similarity(), std::nullopt);
    }

    void iconDataURLPrefersTheStoreIcon()
    {
        MarketModel &model = makeModel();
        Q_UNUSED(model);
        ProjectRecord *project = addProject("Tally", "count", "");
        QCOMPARE(MarketModel::iconDataURL(*project, 128), QString());
        project->setCodeIconData(pngOf({64, 64}));
        // The code icon is used while there is no store icon, and at 64 pixels it is already below
        // the limit of 128, so it is not enlarged.
        QCOMPARE(imageOfDataURL(MarketModel::iconDataURL(*project, 128)).size(), QSize(64, 64));
        project->setStoreIconData(pngOf({512, 512}));
        QCOMPARE(imageOfDataURL(MarketModel::iconDataURL(*project, 128)).size(), QSize(128, 128));
        // Store icon data that can't be read gives an empty result. The usable code icon is still
        // set, but there is no falling back to it: having store data at all decides the choice.
        project->setStoreIconData(QByteArray("not a picture"));
        QCOMPARE(MarketModel::iconDataURL(*project, 128), QString());
    }
};

// Supplies main() with the application object whose event loop the sockets, timers and waitFor
// depend on. The generated moc code is included after it because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(TestMarketModel)
#include "tst_marketmodel.moc"
