/*
 * Runs the introductory offers editor and its offer sheet, without any views, against a scripted
 * peer that queues answers and records requests. Each test gets a fresh fixture from init(). It
 * sets up selling countries and existing offers first, then opens the editor, and from it a sheet,
 * because both read that state when they open. Actions are either awaited directly as coroutines
 * or started and then waited for through the event loop. Results are checked in the rows, texts
 * and errors of the models and in the requests the peer received. An editor made by openEditor()
 * lives in the test class, so openSheet() needs openEditor() to have run before it.
 */
#include "IntroOffersFixture.h"

#include "products/CommerceDetailPanelModel.h"
#include "products/IntroOffersEditorModel.h"
#include "products/ProductCountriesModel.h"
#include "products/OfferSheetModel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Builds count records that differ only in id: prefix "a" with count 2 gives a0 and a1. Lists
// joined with + need different prefixes to keep the ids apart.
QList<IntroOffer> records(const QString &prefix, const QString &mode, const QString &duration, qint64 periods, int count)
{
    QList<IntroOffer> list;
    for (int i = 0; i < count; ++i)
        list.append({.id = prefix + QString::number(i), .mode = mode, .duration = duration, .periods = periods});
    return list;
}

// Keeps the order of the rows, so a comparison checks the sorting as well as the wording.
QStringList texts(const QList<IntroOfferRow> &rows)
{
    QStringList list;
    for (const IntroOfferRow &row : rows)
        list.append(row.text);
    return list;
}

} // namespace

// The introductory offers editor and its offer sheet against the loopback App Store Connect.
class TestIntroOffers : public QObject
{
    Q_OBJECT

    std::unique_ptr<IntroOffersFixture> m_fixture;
    // Declared after the fixture, so it is also destroyed before it; the editor works on the
    // fixture's app.
    std::unique_ptr<IntroOffersEditorModel> m_editor;

    // The editor on the subscription, once it has read the offers.
    IntroOffersEditorModel &openEditor()
    {
        // The app is set before the item, and loading then runs in the event loop, which is why
        // the wait follows.
        m_editor = std::make_unique<IntroOffersEditorModel>();
        m_editor->setApp(m_fixture->app);
        m_editor->setItem(m_fixture->subscription());
        IntroOffersEditorModel *editor = m_editor.get();
        // QVERIFY can't be used in a function that returns a value, so a timeout doesn't stop the
        // test here. It shows in the caller's own checks.
        [[maybe_unused]] const bool loaded = QTest::qWaitFor([editor] { return editor->loaded(); });
        return *m_editor;
    }
    // The sheet of the row (or of a new offer), once it has read countries and prices.
    OfferSheetModel *openSheet(const QString &rowID = {})
    {
        // An empty id stands for a new offer; any other id must be one of the editor's current
        // rows.
        if (rowID.isEmpty())
            m_editor->add();
        else
            m_editor->change(rowID);
        // Can be null when the editor opened no sheet, so callers check the pointer before using
        // it.
        OfferSheetModel *sheet = m_editor->sheet();
        if (sheet)
            [[maybe_unused]] const bool loaded = QTest::qWaitFor([sheet] { return sheet->loaded(); });
        return sheet;
    }
    // On its own this can hold before a write has begun. The waits therefore pair it with a row or
    // record count, or wait for writing() first.
    static bool idle(const IntroOffersEditorModel &editor) { return !editor.writing(); }

private Q_SLOTS:
    void init()
    {
        // Also replaces a fixture left behind when a failed check in cleanup() returned before the
        // reset.
        m_fixture = std::make_unique<IntroOffersFixture>();
        QVERIFY(m_fixture->seed());
    }
    void cleanup()
    {
        // The editor goes first, while the app and the peer it talks to still exist. The peer's
        // violations are read after that and before the fixture is dropped.
        m_editor.reset();
        if (m_fixture && m_fixture->peer)
            QCOMPARE(m_fixture->peer->violations(), QStringList());
        m_fixture.reset();
    }

    void rows_data()
    {
        QTest::addColumn<QList<IntroOffer>>("offers");
        QTest::addColumn<QStringList>("expected");
        // The group with one record comes first in the input and last in the result: rows are
        // ordered by country count, 175 before 1, not by input order.
        QTest::newRow("most countries first")
            << records("p", "PAY_AS_YOU_GO", "ONE_MONTH", 3, 1) + records("f", "FREE_TRIAL", "ONE_WEEK", 1, 175)
            << QStringList{"Free trial · one week · in 175 countries", "Pay as you go · one month × 3 · in 1 country"};
        // Mode and duration are equal here, so only the periods split the five records into rows
        // of 3 and 2 countries.
        QTest::newRow("periods apart are two offers")
            << records("a", "PAY_AS_YOU_GO", "ONE_MONTH", 2, 2) + records("b", "PAY_AS_YOU_GO", "ONE_MONTH", 6, 3)
            << QStringList{"Pay as you go · one month × 6 · in 3 countries", "Pay as you go · one month × 2 · in 2 countries"};
        QTest::newRow("up front has no period count")
            << records("u", "PAY_UP_FRONT", "TWO_MONTHS", 1, 4)
            << QStringList{"Pay up front · two months · in 4 countries"};
        // An empty mode takes the pay as you go wording, and that wording keeps its count even for
        // a single period ("× 1"), unlike the up front row above.
        QTest::newRow("unknown mode reads as pay as you go")
            << records("x", "", "THREE_DAYS", 1, 1) << QStringList{"Pay as you go · three days × 1 · in 1 country"};
        QTest::newRow("none") << QList<IntroOffer>() << QStringList();
    }
    void rows()
    {
        QFETCH(QList<IntroOffer>, offers);
        QFETCH(QStringList, expected);
        // rowsOf() is called on the class with plain records, so this test needs neither an open
        // editor nor any answer from the peer.
        QCOMPARE(texts(IntroOffersEditorModel::rowsOf(offers)), expected);
    }

    // A quick trial asks, then goes to every country the subscription sells in; the peer's rate
    // limits are waited out on the application's sleeper and the list is read again.
    void quickTrialReachesEveryCountryThroughRateLimits()
    {
        m_fixture->sellIn(m_fixture->territories);
        IntroOffersEditorModel &editor = openEditor();
        QVERIFY(editor.showsEmpty());
        QVERIFY(editor.showsQuickTrials());
        // The index is the one later given to askQuickTrial(): 1 is the week, and 0 is the three
        // days used in the next test.
        QCOMPARE(editor.quickTrials().at(1).title(), QStringLiteral("+ 1 week free"));
        // The queued answers are used up by the first three creations, each of which must then be
        // sent again.
        for (int i = 0; i < 3; ++i)
            m_fixture->peer->enqueue("POST", "/v1/subscriptionIntroductoryOffers", FakeAppStoreConnect::rateLimited());
        QList<int> totals;
        // Progress shows only while the write runs, so its totals are gathered on each change and
        // checked afterwards.
        connect(&editor, &IntroOffersEditorModel::stateChanged, &editor, [&] {
            if (editor.showsProgress())
                totals.append(editor.progressTotal());
        });

        editor.askQuickTrial(1);
        QVERIFY(editor.confirming());
        QCOMPARE(editor.confirmation().title, QStringLiteral("Add a 1 week free trial in every country this sells in?"));
        QCOMPARE(editor.confirmation().confirmTitle, QStringLiteral("Add free trial"));
        // The question closes at once, while the creations go on in the event loop. That is why
        // the first check follows directly and the rest wait.
        editor.confirm();
        QVERIFY(!editor.confirming());
        // One row alone could appear while the editor is still writing, so both conditions are
        // needed.
        QVERIFY(QTest::qWaitFor([&] { return editor.rows().size() == 1 && idle(editor); }, 60000));

        const QList<IntroOffersFixture::Created> created = m_fixture->created();
        // The fixture also lists refused creations: 175 countries plus the 3 rate-limited tries
        // make 178.
        QCOMPARE(created.size(), 175 + 3);
        QStringList where;
        for (const IntroOffersFixture::Created &one : created) {
            QCOMPARE(one.mode, QStringLiteral("FREE_TRIAL"));
            QCOMPARE(one.duration, QStringLiteral("ONE_WEEK"));
            QCOMPARE(one.periods, 1);
            QCOMPARE(one.pricePoint, QString());
            where.append(one.territory);
        }
        where.removeDuplicates();
        // The repeated tries name countries that occur twice, so 178 entries shrink to 175. This
        // proves that no country was skipped.
        QCOMPARE(where.size(), 175);
        // One wait for each refused creation. They are recorded by the rig's sleeper, so the test
        // can check their exact lengths.
        QCOMPARE(m_fixture->rig->sleeper.waits(), QList<double>({15, 15, 15}));
        QVERIFY(!totals.isEmpty());
        // The total counts countries, so the three repeated requests don't raise it to 178.
        QCOMPARE(totals.last(), 175);
        QVERIFY(!editor.showsProgress());
        QVERIFY(!editor.error());
        QCOMPARE(editor.rows().first().text, QStringLiteral("Free trial · one week · in 175 countries"));
        // With a row in the list the quick trials are no longer offered.
        QVERIFY(!editor.showsQuickTrials());
    }

    // Without a country to sell in, the trial is refused before anything is sent.
    void quickTrialWithoutCountriesSendsNothing()
    {
        // No sellIn() call, so the subscription has no availability at all. The offer sheet counts
        // that as every territory (see countriesFollowAvailability), but the quick trial refuses
        // it.
        IntroOffersEditorModel &editor = openEditor();
        editor.askQuickTrial(0);
        QCOMPARE(editor.confirmation().title, QStringLiteral("Add a 3 days free trial in every country this sells in?"));
        // Called directly instead of through confirm(), because the returned task can be awaited
        // and the error is then already set.
        QCoro::waitFor(editor.addFreeTrial("THREE_DAYS"));
        QCOMPARE(editor.error(), IntroOffersEditorModel::noCountries());
        QVERIFY(m_fixture->created().isEmpty());
    }

    // Once the countries are saved in the same panel, the sentence asking for them goes.
    void savedCountriesTakeTheSentenceAway()
    {
        // This editor belongs to the panel, so m_editor stays empty. The panel is a local and is
        // gone before cleanup() drops the fixture.
        CommerceDetailPanelModel panel;
        panel.setApp(m_fixture->app);
        panel.setItem(m_fixture->subscription(), m_fixture->project);
        IntroOffersEditorModel &editor = *panel.introOffers();
        QTRY_VERIFY(editor.loaded());
        // Puts the error in place first; otherwise the final check would pass without the save
        // having done anything.
        QCoro::waitFor(editor.addFreeTrial("THREE_DAYS"));
        QCOMPARE(editor.error(), IntroOffersEditorModel::noCountries());
        // Read: never set, so every country is proposed.
        QTRY_VERIFY(!panel.countries()->selected().isEmpty());
        // No value means that the save met no problem. Nothing is called on the editor afterwards,
        // so the error must go through the panel's own wiring.
        QCOMPARE(QCoro::waitFor(panel.countries()->save({"GBR"}, false)), std::nullopt);
        QCOMPARE(editor.error(), std::nullopt);
    }

    // A failed availability read is not "every country": the quick trial and the sheet say so and
    // send nothing.
    void failedAvailabilityReadSendsNothing()
    {
        // There is a country to sell in, so the refusals below can only come from the failed read.
        m_fixture->sellIn({"GBR"});
        IntroOffersEditorModel &editor = openEditor();
        const QString path = QStringLiteral("/v1/subscriptions/sub-1/subscriptionAvailability");
        const ScriptedAnswer refused = FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Nope", "Not now.");
        // A queued answer serves one request. The sheet reads the availability again, so the same
        // refusal is queued a second time further down.
        m_fixture->peer->enqueue("GET", path, refused);
        QCoro::waitFor(editor.addFreeTrial("THREE_DAYS"));
        QVERIFY(editor.error());
        // Only the start is compared, since the rest of the sentence depends on the refused
        // answer.
        QVERIFY2(editor.error()->startsWith(QStringLiteral("Couldn't read the countries: ")), qPrintable(*editor.error()));
        QVERIFY(m_fixture->created().isEmpty());

        m_fixture->peer->enqueue("GET", path, refused);
        OfferSheetModel *sheet = openSheet();
        QVERIFY(sheet);
        // An empty list is what blocks saving here. Had the failure been taken for a missing
        // availability, the sheet would list all 175 territories.
        QVERIFY(sheet->countries().isEmpty());
        QVERIFY(!sheet->canSave());
        QVERIFY(sheet->error());
        QVERIFY2(sheet->error()->startsWith(QStringLiteral("Couldn't read the countries: ")), qPrintable(*sheet->error()));
    }

    // Removal asks with the row's country count; cancelling sends nothing, confirming deletes
    // every record of the row and only those.
    void removalAsksThenDeletesTheRow()
    {
        // Records are named by prefix and country, such as ft-USA, and the three share their
        // terms, so they form one row.
        m_fixture->addOffer("ft", "FREE_TRIAL", "ONE_WEEK", 1, {"USA", "GBR", "JPN"});
        m_fixture->addOffer("pg", "PAY_AS_YOU_GO", "ONE_MONTH", 3, {"DEU"});
        IntroOffersEditorModel &editor = openEditor();
        QTRY_COMPARE(editor.rows().size(), 2);
        // A copy, so the id stays usable whatever happens to the editor's list.
        const IntroOfferRow trial = editor.rows().first();
        QVERIFY(!editor.showsEmpty());
        QVERIFY(!editor.showsQuickTrials());

        // The last row is the one with the fewest countries, which also covers the singular
        // wording.
        editor.askToRemove(editor.rows().last().id);
        QCOMPARE(editor.confirmation().title, QStringLiteral("Remove this offer in 1 country?"));
        editor.cancelConfirmation();
        editor.askToRemove(trial.id);
        QCOMPARE(editor.confirmation().title, QStringLiteral("Remove this offer in 3 countries?"));
        QCOMPARE(editor.confirmation().confirmTitle, QStringLiteral("Remove offer"));
        QVERIFY(editor.confirmation().destructive);
        editor.confirm();
        QVERIFY(QTest::qWaitFor([&] { return idle(editor) && editor.rows().size() == 1; }, 10000));

        QStringList deleted = m_fixture->deleted();
        // The order of the deletions is not part of the check. The missing pg-DEU shows that the
        // cancelled question sent nothing.
        deleted.sort();
        QCOMPARE(deleted, QStringList({"ft-GBR", "ft-JPN", "ft-USA"}));
        QCOMPARE(editor.rows().first().text, QStringLiteral("Pay as you go · one month × 3 · in 1 country"));
    }

    // A changed row opens on its terms with no price chosen; saving closes the sheet at once,
    // deletes the old records, then creates the offer at each country's equivalent price. Failed
    // requests of both series are counted together, the deletion's problem first.
    void changeDeletesThenCreates()
    {
        // Offers exist in four countries but the subscription sells in three. DEU is therefore
        // deleted and not created again: four deletions, three creations.
        m_fixture->sellIn({"USA", "GBR", "JPN"});
        m_fixture->addOffer("pg", "PAY_AS_YOU_GO", "ONE_MONTH", 3, {"USA", "GBR", "JPN", "DEU"});
        IntroOffersEditorModel &editor = openEditor();
        QTRY_COMPARE(editor.rows().size(), 1);
        OfferSheetModel *sheet = openSheet(editor.rows().first().id);
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QStringLiteral("Change offer"));
        QCOMPARE(sheet->mode(), QStringLiteral("PAY_AS_YOU_GO"));
        QCOMPARE(sheet->duration(), QStringLiteral("ONE_MONTH"));
        QCOMPARE(sheet->periods(), 3);
        // "Choose" is the entry for no price. A changed offer starts there, so saving is blocked
        // until a price point is picked.
        QCOMPARE(sheet->priceLabels(), QStringList({"Choose", "4.99", "9.99"}));
        QVERIFY(!sheet->canSave());
        QCOMPARE(sheet->countriesNote(),
                 QStringLiteral("Applies in 3 countries where Pro Monthly sells. New subscribers only, once per subscription group."));
        // Paying up front has a single period, so the 3 periods of the old offer must go out as 1.
        sheet->chooseMode("PAY_UP_FRONT");
        sheet->choosePoint("spp-499");
        QVERIFY(sheet->canSave());

        // One refusal for each series: the deletion of pg-GBR, and whichever creation is sent
        // first.
        m_fixture->peer->enqueue("DELETE", "/v1/subscriptionIntroductoryOffers/pg-GBR",
                                 FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Nope", "The offer is in use."));
        m_fixture->peer->enqueue("POST", "/v1/subscriptionIntroductoryOffers",
                                 FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Nope", "Territory is closed."));
        QSignalSpy closed(sheet, &OfferSheetModel::closeRequested);
        sheet->startSubmit();
        // Writing starts only after the prices are read, and by then the sheet is closed. From
        // here on the test uses the editor alone.
        QVERIFY(QTest::qWaitFor([&] { return editor.writing(); }, 10000));
        QVERIFY(!editor.sheet());
        QVERIFY(QTest::qWaitFor([&] { return idle(editor); }, 20000));

        // Every deletion went out before the first creation.
        const QList<RecordedRequest> requests = m_fixture->peer->requests();
        // -1 means not found. The check below fails if either kind of request is missing, since
        // lastDelete must be at least 0 and firstPost larger still.
        qsizetype lastDelete = -1;
        qsizetype firstPost = -1;
        for (qsizetype i = 0; i < requests.size(); ++i) {
            if (requests.at(i).method == "DELETE")
                lastDelete = i;
            if (requests.at(i).method == "POST" && firstPost < 0)
                firstPost = i;
        }
        QVERIFY(lastDelete >= 0 && lastDelete < firstPost);
        // Refused requests are listed too, so the failed pg-GBR counts among the four.
        QCOMPARE(m_fixture->deleted().size(), 4);
        QList<IntroOffersFixture::Created> created = m_fixture->created();
        // Creations may go out in any order, so they are sorted by country before they are
        // compared with the fixed list.
        std::sort(created.begin(), created.end(),
                  [](const auto &a, const auto &b) { return a.territory < b.territory; });
        // The chosen point spp-499 is used as it is for USA, while the other countries get their
        // own equivalents, such as spp-499-GBR.
        QCOMPARE(created, (QList<IntroOffersFixture::Created>{{"GBR", "PAY_UP_FRONT", "ONE_MONTH", 1, "spp-499-GBR"},
                                                               {"JPN", "PAY_UP_FRONT", "ONE_MONTH", 1, "spp-499-JPN"},
                                                               {"USA", "PAY_UP_FRONT", "ONE_MONTH", 1, "spp-499"}}));
        QVERIFY(editor.error());
        // One failed deletion and one failed creation add up to 2, and the text quoted is the
        // deletion's because that series ran first.
        QVERIFY2(editor.error()->startsWith("2 countries failed. First problem: "), qPrintable(*editor.error()));
        QVERIFY2(editor.error()->contains("in use"), qPrintable(*editor.error()));
        // pg-GBR survived its refused deletion and keeps the old row, and the two accepted
        // creations form the second one.
        QVERIFY(QTest::qWaitFor([&] { return editor.rows().size() == 2; }, 5000));
    }

    // A paid replacement whose prices are not all known deletes nothing: the sheet stays open and
    // says why, and can be saved again.
    void replacementWithoutPricesDeletesNothing_data()
    {
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<QString>("expected");
        // Only the fixed start of the sentence is given, because the cause follows it. The other
        // case gives the full sentence.
        QTest::newRow("equalization read fails")
            << true << "Couldn't read the other countries' prices, so nothing was changed. ";
        QTest::newRow("a country without an equivalent") << false << "No price for 1 country (DEU), so nothing was changed.";
    }
    void replacementWithoutPricesDeletesNothing()
    {
        QFETCH(bool, readFails);
        QFETCH(QString, expected);
        // DEU is on sale here, unlike in the test above, so the replacement needs a price for it.
        m_fixture->sellIn({"USA", "GBR", "JPN", "DEU"});
        m_fixture->addOffer("pg", "PAY_AS_YOU_GO", "ONE_MONTH", 3, {"USA", "GBR", "JPN", "DEU"});
        IntroOffersEditorModel &editor = openEditor();
        QTRY_COMPARE(editor.rows().size(), 1);
        OfferSheetModel *sheet = openSheet(editor.rows().first().id);
        QVERIFY(sheet);
        sheet->choosePoint("spp-499");
        // Queued after the sheet has loaded and before the save, so the refusal meets the read
        // that submit() makes.
        if (readFails)
            m_fixture->peer->enqueue("GET", "/v1/subscriptionPricePoints/spp-499/equalizations",
                                     FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "No", "Not allowed."));
        QCoro::waitFor(sheet->submit());
        QVERIFY2(sheet->error() && sheet->error()->startsWith(expected), qPrintable(sheet->errorOrEmpty()));
        // The same sheet is still open and no longer saving, so the user can try again with the
        // inputs intact.
        QCOMPARE(editor.sheet(), sheet);
        QVERIFY(!sheet->isSaving());
        QVERIFY(sheet->canSave());
        QVERIFY(!editor.writing());
        QVERIFY(m_fixture->deleted().isEmpty());
        QVERIFY(m_fixture->created().isEmpty());

        // The editor refuses such an offer on its own as well.
        QCoro::waitFor(editor.replace({.mode = "PAY_UP_FRONT", .duration = "ONE_MONTH", .periods = 1,
                                       .countries = {"USA", "DEU"}, .pricePoints = {{"USA", "spp-499"}}},
                                      {"pg-USA", "pg-DEU"}));
        // One missing price stops the whole replacement: USA has its point, yet pg-USA stays as
        // well.
        QCOMPARE(editor.error(), QStringLiteral("No price for 1 country (DEU), so nothing was changed."));
        QVERIFY(m_fixture->deleted().isEmpty());
    }

    // What goes out is what the sheet showed when "Save offer" was pressed: the inputs are fixed
    // while the prices are read.
    void saveKeepsTheInputsItStartedWith()
    {
        m_fixture->sellIn({"USA", "GBR", "JPN"});
        IntroOffersEditorModel &editor = openEditor();
        OfferSheetModel *sheet = openSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QStringLiteral("New introductory offer"));
        sheet->chooseMode("PAY_AS_YOU_GO");
        // Periods are held within 1 to 12: 0 becomes 1 and 13 becomes 12.
        sheet->setPeriods(0);
        QCOMPARE(sheet->periods(), 1);
        sheet->setPeriods(13);
        QCOMPARE(sheet->periods(), 12);
        sheet->setPeriods(5);
        sheet->choosePoint("spp-999");
        // The slow answer keeps the sheet in its saving state long enough for the edits below to
        // fall into it.
        m_fixture->delay("GET", "/v1/subscriptionPricePoints/spp-999/equalizations", 300);
        sheet->startSubmit();
        QVERIFY(sheet->isSaving());
        QCOMPARE(sheet->saveTitle(), QStringLiteral("Saving…"));
        QVERIFY(!sheet->editable());
        // These three edits must have no effect: the records still carry pay as you go, 5 periods
        // and one week.
        sheet->chooseMode("FREE_TRIAL");
        sheet->setPeriods(2);
        sheet->chooseLengthAt(0);
        QVERIFY(QTest::qWaitFor([&] { return m_fixture->created().size() == 3 && idle(editor); }, 10000));
        for (const IntroOffersFixture::Created &one : m_fixture->created()) {
            QCOMPARE(one.mode, QStringLiteral("PAY_AS_YOU_GO"));
            QCOMPARE(one.duration, QStringLiteral("ONE_WEEK"));
            QCOMPARE(one.periods, 5);
            // Only the start is compared, since a country's equivalent point can carry a suffix,
            // as in spp-499-GBR.
            QVERIFY(one.pricePoint.startsWith("spp-999"));
        }
    }

    // Cancel while the prices are read stops the save: nothing is written.
    void cancelWhileReadingPricesWritesNothing()
    {
        m_fixture->sellIn({"USA", "GBR", "JPN"});
        m_fixture->addOffer("pg", "PAY_AS_YOU_GO", "ONE_MONTH", 3, {"USA", "GBR"});
        IntroOffersEditorModel &editor = openEditor();
        QTRY_COMPARE(editor.rows().size(), 1);
        OfferSheetModel *sheet = openSheet(editor.rows().first().id);
        QVERIFY(sheet);
        sheet->choosePoint("spp-499");
        m_fixture->delay("GET", "/v1/subscriptionPricePoints/spp-499/equalizations", 300);
        sheet->startSubmit();
        // Comes right after the start, while the delayed price answer is still on its way.
        sheet->cancel();
        QVERIFY(!editor.sheet());
        // Nothing signals that a write did not happen, so the test waits a fixed time, longer than
        // the delay of 300, for a late answer to do its harm.
        QTest::qWait(700);
        QVERIFY(!editor.writing());
        QVERIFY(m_fixture->deleted().isEmpty());
        QVERIFY(m_fixture->created().isEmpty());
        QCOMPARE(editor.rows().size(), 1);
    }

    // The countries note and the save follow where the subscription sells; without an
    // availability every territory counts.
    void countriesFollowAvailability_data()
    {
        // An availability with no countries and no availability at all are different cases: 0
        // countries and no saving, against 175 countries and saving allowed.
        QTest::addColumn<QStringList>("sells");
        QTest::addColumn<bool>("hasAvailability");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("canSave");
        QTest::newRow("one country") << QStringList{"GBR"} << true
                                     << "Applies in 1 country where Pro Monthly sells. New subscribers only, once per subscription group."
                                     << true;
        QTest::newRow("no country") << QStringList() << true
                                    << "Applies in 0 countries where Pro Monthly sells. New subscribers only, once per subscription group."
                                    << false;
        QTest::newRow("no availability") << QStringList() << false
                                         << "Applies in 175 countries where Pro Monthly sells. New subscribers only, once per subscription group."
                                         << true;
    }
    void countriesFollowAvailability()
    {
        QFETCH(QStringList, sells);
        QFETCH(bool, hasAvailability);
        QFETCH(QString, note);
        QFETCH(bool, canSave);
        // An empty list is still passed to sellIn(), which is what makes the "no country" case
        // differ from "no availability".
        if (hasAvailability)
            m_fixture->sellIn(sells);
        openEditor();
        OfferSheetModel *sheet = openSheet();
        QVERIFY(sheet);
        // A new offer starts as a free trial, which needs no price, so canSave() depends on the
        // countries alone here.
        QCOMPARE(sheet->mode(), QStringLiteral("FREE_TRIAL"));
        QVERIFY(!sheet->showsPeriods());
        QVERIFY(!sheet->showsPrice());
        QCOMPARE(sheet->countriesNote(), note);
        QCOMPARE(sheet->canSave(), canSave);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the class.
QTEST_MAIN(TestIntroOffers)
#include "tst_introoffers.moc"
