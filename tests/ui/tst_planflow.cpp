#include "ProductsFixture.h"

#include "products/CommerceScreenModel.h"
#include "products/CountryPickerModel.h"
#include "products/NewProductText.h"
#include "products/PlanFlowModel.h"
#include "products/ProductLineupEditorModel.h"

#include "AccountStore.h"
#include "FakeBackend.h"
#include "LocaleRecord.h"
#include "ProjectStore.h"
#include "Territory.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString aiPath = QStringLiteral("/functions/v1/ai");

PlanResult assistantPlan(const QString &summary)
{
    PlanResult plan;
    plan.summary = summary;
    plan.rationale = {QStringLiteral("Two tiers keep the choice simple")};
    plan.tradeoffs = {QStringLiteral("No lifetime option")};
    plan.products = {PlanResult::Product(QStringLiteral("Pro Monthly"), QStringLiteral("com.loop.app.pro.monthly"),
                                         QStringLiteral("AUTO_RENEWABLE"), QStringLiteral("Pro"),
                                         QStringLiteral("Every tool, every month"), QStringLiteral("ONE_MONTH"),
                                         QStringLiteral("$4.99"), QStringLiteral("1-week free trial"), false, {}, {})};
    plan.excludedTerritories = QStringList{QStringLiteral("CHN")};
    return plan;
}

ScriptedAnswer planReply(const PlanResult &plan, int delayMs = 0)
{
    ScriptedAnswer answer = ScriptedAnswer::json(
        200, QJsonDocument(QJsonObject{{"job_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                       {"result", plan.toJson()}})
                 .toJson(QJsonDocument::Compact));
    answer.delayMs = delayMs;
    return answer;
}

PlannedProduct product(PlannedProduct::Kind kind, const QString &price, const QString &quantity = {})
{
    PlannedProduct planned;
    planned.kind = kind;
    planned.price = price;
    planned.quantity = quantity;
    return planned;
}

} // namespace

Q_DECLARE_METATYPE(QList<PlannedProduct>)
Q_DECLARE_METATYPE(ScriptedAnswer)

// The plan flow over the loopback App Store Connect (territories, imported products) and the
// loopback backend (the assistant): its starting state, its checks, the countries it leaves out,
// and the plan it stores by hand or from the assistant, dropping replies that come too late.
class TestPlanFlow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductsFixture> m_fixture;
    std::unique_ptr<CommerceScreenModel> m_screen;

    // The sample project with a bundle identifier and two locales, the assistant signed in
    // unless asked otherwise, and the products screen over it.
    bool seed(bool assistant = true)
    {
        m_fixture = std::make_unique<ProductsFixture>();
        if (assistant && !m_fixture->rig->signInToBackend())
            return false;
        if (!m_fixture->seed())
            return false;
        m_fixture->project->setBundleID(QStringLiteral("com.loop.app"));
        m_screen = std::make_unique<CommerceScreenModel>();
        m_screen->setApp(m_fixture->app);
        return true;
    }
    // Opens the plan flow and waits for its territories.
    PlanFlowModel *open()
    {
        m_screen->startPlanning();
        PlanFlowModel *flow = m_screen->planFlow();
        if (flow && !QTest::qWaitFor([&] { return flow->canChooseCountries(); }))
            return nullptr;
        return flow;
    }
    [[nodiscard]] std::optional<PlanResult> storedPlan() const { return m_fixture->project->commercePlan(); }
    [[nodiscard]] FakeBackend *backend() const { return m_fixture->rig->backend(); }
    [[nodiscard]] qsizetype aiRequests() const { return backend()->requests("POST", aiPath).size(); }

private Q_SLOTS:
    void cleanup()
    {
        m_screen.reset();
        m_fixture.reset();
    }

    // Two subscriptions, every country, both buttons enabled, and every territory ticked.
    void opensAfresh()
    {
        QVERIFY(seed());
        PlanFlowModel *flow = open();
        QVERIFY(flow);
        QVERIFY(m_screen->planning());
        const QList<PlannedProduct> products = flow->products();
        QCOMPARE(products.size(), 2);
        QCOMPARE(products.at(0).name, QStringLiteral("Monthly"));
        QCOMPARE(products.at(0).price, QStringLiteral("4.99"));
        QCOMPARE(products.at(0).period, QStringLiteral("ONE_MONTH"));
        QCOMPARE(products.at(1).name, QStringLiteral("Yearly"));
        QCOMPARE(products.at(1).price, QStringLiteral("29.99"));
        QCOMPARE(products.at(1).period, QStringLiteral("ONE_YEAR"));
        for (const PlannedProduct &planned : products) {
            QCOMPARE(planned.kind, PlannedProduct::Kind::subscription);
            QCOMPARE(planned.trial, QStringLiteral("ONE_WEEK"));
        }
        QVERIFY(flow->everywhere());
        QVERIFY(flow->actionsEnabled());
        QCOMPARE(flow->current(), 0);
        QCOMPARE(flow->mood(), QStringLiteral("clip"));
        QCOMPARE(flow->included().size(), qsizetype(m_fixture->territories.size()));
        QVERIFY(flow->excludedIDs().isEmpty());

        // Closing discards everything; the next opening starts over.
        flow->lineup()->remove(0);
        flow->setPaid(QStringLiteral("Sync"));
        flow->close();
        QTRY_VERIFY(!m_screen->planning());
        QVERIFY(!m_screen->planFlow());
        QVERIFY(!storedPlan());
        flow = open();
        QVERIFY(flow);
        QCOMPARE(flow->products().size(), 2);
        QVERIFY(flow->paid().isEmpty());
    }

    void canPlan_data()
    {
        QTest::addColumn<QList<PlannedProduct>>("lineup");
        QTest::addColumn<bool>("canPlan");
        using Kind = PlannedProduct::Kind;
        QTest::newRow("empty line-up") << QList<PlannedProduct>{} << false;
        QTest::newRow("decimal comma") << QList<PlannedProduct>{product(Kind::unlock, "4,99")} << false;
        QTest::newRow("letters") << QList<PlannedProduct>{product(Kind::unlock, "cheap")} << false;
        QTest::newRow("empty price") << QList<PlannedProduct>{product(Kind::subscription, "")} << false;
        QTest::newRow("dollar sign") << QList<PlannedProduct>{product(Kind::unlock, "$4.99")} << false;
        QTest::newRow("spaces and tabs around") << QList<PlannedProduct>{product(Kind::unlock, " \t4.99 ")} << true;
        QTest::newRow("line break around") << QList<PlannedProduct>{product(Kind::unlock, "4.99\n")} << false;
        QTest::newRow("negative") << QList<PlannedProduct>{product(Kind::unlock, "-3")} << false;
        QTest::newRow("nan") << QList<PlannedProduct>{product(Kind::unlock, "nan")} << false;
        QTest::newRow("inf") << QList<PlannedProduct>{product(Kind::subscription, "inf")} << false;
        QTest::newRow("exponent") << QList<PlannedProduct>{product(Kind::unlock, "1e3")} << false;
        QTest::newRow("free one-time purchase") << QList<PlannedProduct>{product(Kind::unlock, "0")} << true;
        QTest::newRow("free subscription") << QList<PlannedProduct>{product(Kind::subscription, "0")} << false;
        QTest::newRow("consumable without quantity")
            << QList<PlannedProduct>{product(Kind::consumable, "0.99")} << false;
        QTest::newRow("consumable with quantity")
            << QList<PlannedProduct>{product(Kind::consumable, "0.99", "100")} << true;
        QTest::newRow("one bad among good")
            << QList<PlannedProduct>{product(Kind::unlock, "9.99"), product(Kind::subscription, "4.99.1")} << false;
        // The launch reads the plan's price back with cents at most: a third decimal would go out
        // as no price at all.
        QTest::newRow("three decimals") << QList<PlannedProduct>{product(Kind::subscription, "4.999")} << false;
    }

    // Both buttons follow the line-up's prices and quantities; names are never checked.
    void canPlan()
    {
        QFETCH(QList<PlannedProduct>, lineup);
        QFETCH(bool, canPlan);
        QVERIFY(seed(false));
        PlanFlowModel *flow = open();
        QVERIFY(flow);
        flow->lineup()->setProducts(lineup);
        QCOMPARE(flow->canPlan(), canPlan);
        QCOMPARE(flow->actionsEnabled(), canPlan);
        // A refused price says why where it is typed; a refusal for another reason says nothing of prices.
        const bool badPrice = std::any_of(lineup.cbegin(), lineup.cend(), [](const PlannedProduct &planned) {
            return !planned.price.trimmed().isEmpty() &&
                   (planned.price.contains(u'$') ||
                    !NewProductText::typedPrice(planned.price, planned.kind == PlannedProduct::Kind::subscription
                                                                   ? NewProductText::Kind::subscription
                                                                   : NewProductText::Kind::nonConsumable));
        });
        QCOMPARE(!flow->priceProblem().isEmpty(), badPrice);
    }

    void priceProblemNamesTheProduct()
    {
        QVERIFY(seed(false));
        PlanFlowModel *flow = open();
        QVERIFY(flow);
        flow->lineup()->setPrice(1, QStringLiteral("4.999"));
        QCOMPARE(flow->priceProblem(),
                 QStringLiteral("Yearly: “4.999” isn’t a price in US dollars: type dollars and cents, like 4.99."));
        flow->writeMyself();
        QVERIFY(!storedPlan());
        flow->lineup()->setPrice(1, QStringLiteral("$4.99"));
        QCOMPARE(flow->priceProblem(), QStringLiteral("Yearly: type the price without “$”, like 4.99."));
    }

    // The countries left out follow the picker as it is used, by name, six at most and a count.
    void excludedCountries()
    {
        QVERIFY(seed(false));
        PlanFlowModel *flow = open();
        QVERIFY(flow);
        flow->setEverywhere(false);
        QCOMPARE(flow->exclusionLine(), QStringLiteral("No countries excluded yet."));
        flow->chooseCountries();
        CountryPickerModel *picker = flow->countryPicker();
        QVERIFY(picker);
        QSignalSpy changed(flow, &PlanFlowModel::stateChanged);
        picker->toggle(QStringLiteral("JPN"));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(flow->excludedIDs(), QStringList{QStringLiteral("JPN")});
        QCOMPARE(flow->exclusionLine(), QStringLiteral("Not sold in: Japan"));

        // Eight out, named in the territory list's order.
        const QStringList more{"AFG", "ALB", "DZA", "AGO", "AIA", "ATG", "ARG"};
        for (const QString &id : more)
            picker->toggle(id);
        QStringList expected = m_fixture->territories;
        expected.removeIf([&](const QString &id) { return !more.contains(id) && id != QLatin1String("JPN"); });
        QCOMPARE(flow->excludedIDs(), expected);
        QStringList names;
        for (const QString &id : expected.mid(0, 6))
            names.append(Territory::englishName(id));
        QCOMPARE(flow->exclusionLine(), QStringLiteral("Not sold in: ") + names.join(", ") + " and 2 more");

        // Cancelling the picker keeps what was chosen in it.
        picker->cancel();
        QTRY_VERIFY(!flow->choosingCountries());
        QCOMPARE(flow->excludedIDs().size(), 8);

        flow->setEverywhere(true);
        QVERIFY(flow->excludedIDs().isEmpty());
        QVERIFY(flow->exclusionLine().isEmpty());
    }

    // Without a key the territory list stays empty: nothing can be chosen or left out, and the
    // plan written by hand excludes no country.
    void noKeyNoCountries()
    {
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::inAppPurchases);
        ProjectRecord *project = rig.openLinkedSample();
        QVERIFY(project);
        PlanFlowModel flow(&app);
        QCoro::waitFor(flow.loadTerritories());
        QVERIFY(!flow.canChooseCountries());
        flow.setEverywhere(false);
        flow.chooseCountries();
        QVERIFY(!flow.choosingCountries());
        QCOMPARE(flow.exclusionLine(), QStringLiteral("No countries excluded yet."));
        QSignalSpy closed(&flow, &PlanFlowModel::closeRequested);
        flow.writeMyself();
        QCOMPARE(closed.size(), 1);
        QVERIFY(project->commercePlan());
        QCOMPARE(project->commercePlan()->excludedTerritories, std::optional<QStringList>(QStringList()));
        QVERIFY(project->commercePlan()->products.first().productID.startsWith(
            project->bundleID().value_or(ProductLineup::placeholderBundleID()) + "."));
    }

    // "Write them myself" stores the line-up's own plan, with the countries left out, and closes;
    // no sign-in and no request.
    void writeMyself()
    {
        QVERIFY(seed(false));
        PlanFlowModel *flow = open();
        QVERIFY(flow);
        flow->lineup()->addConsumable();
        flow->lineup()->setPrice(2, QStringLiteral("0.99"));
        flow->setEverywhere(false);
        flow->setIncluded(QSet<QString>(m_fixture->territories.cbegin(), m_fixture->territories.cend()) -
                          QSet<QString>{QStringLiteral("CHN")});
        const PlanResult expected = ProductLineup::planResult(flow->products(), QStringLiteral("com.loop.app"), {"CHN"});
        flow->writeMyself();
        QCOMPARE(storedPlan(), std::optional<PlanResult>(expected));
        QCOMPARE(expected.summary, QStringLiteral("Your line-up: 3 products, set up by hand."));
        QVERIFY(!m_fixture->app->showSignIn());
        QTRY_VERIFY(!m_screen->planning());
        QVERIFY(m_screen->showsDrafts());
        QCOMPARE(m_screen->drafts().size(), 3);
    }

    // The starter line-up's ids keep clear of the app's products in App Store Connect, and none of
    // its drafts reads as created.
    void writeMyselfTakesNoIdOfTheApp()
    {
        QVERIFY(seed(false));
        m_fixture->project->setBundleID(QStringLiteral("pro")); // the starter's Monthly would be "pro.monthly"
        PlanFlowModel *flow = open();
        QVERIFY(flow);
        flow->writeMyself();
        QVERIFY(!flow->confirming());
        const std::optional<PlanResult> stored = storedPlan();
        QVERIFY(stored);
        QStringList ids;
        for (const PlanResult::Product &planned : stored->products)
            ids.append(planned.productID);
        QCOMPARE(ids, QStringList({"pro.monthly2", "pro.yearly"}));
        QTRY_VERIFY(!m_screen->planning());
        for (const DraftRow &draft : m_screen->drafts()) {
            QCOMPARE(draft.trailing, QStringLiteral("open"));
            QCOMPARE(draft.problems.filter(QStringLiteral("already has")), QStringList());
        }
    }

    // Drafts written by hand join the stored plan: a draft saved from the new-product sheet stays,
    // with the countries it was planned with, and one the line-up would replace is replaced only
    // after a question.
    void writeMyselfKeepsEarlierDrafts()
    {
        QVERIFY(seed(false));
        PlanResult saved = assistantPlan(QStringLiteral("Saved"));
        saved.products.first().displayName = QStringLiteral("FoodCal Pro");
        saved.products.first().productID = QStringLiteral("com.loop.app.pro");
        m_fixture->project->setCommercePlan(saved);
        PlanFlowModel *flow = open();
        QVERIFY(flow);
        flow->writeMyself();
        QVERIFY(!flow->confirming());
        std::optional<PlanResult> stored = storedPlan();
        QVERIFY(stored);
        QStringList ids;
        for (const PlanResult::Product &planned : stored->products)
            ids.append(planned.productID);
        QCOMPARE(ids, QStringList({"com.loop.app.pro", "com.loop.app.monthly", "com.loop.app.yearly"}));
        QCOMPARE(stored->products.first().displayName, QStringLiteral("FoodCal Pro"));
        QCOMPARE(stored->products.first().excludedTerritories, std::optional<QStringList>(QStringList{"CHN"}));
        QCOMPARE(stored->excludedTerritories, std::optional<QStringList>(QStringList()));
        QTRY_VERIFY(!m_screen->planning());

        // Writing the line-up again would replace its own two drafts: asked, and cancelling keeps them.
        PlanResult edited = *stored;
        edited.products[1].displayName = QStringLiteral("Monthly, as I wrote it");
        m_fixture->project->setCommercePlan(edited);
        flow = open();
        QVERIFY(flow);
        flow->writeMyself();
        QVERIFY(flow->confirming());
        QCOMPARE(flow->confirmation().title, QStringLiteral("Replace 2 saved drafts?"));
        QVERIFY(flow->confirmation().message.contains(QStringLiteral("“Monthly, as I wrote it”, “Yearly”")));
        QVERIFY(flow->confirmation().destructive);
        flow->cancelConfirmation();
        QVERIFY(!flow->confirming());
        QCOMPARE(storedPlan(), std::optional<PlanResult>(edited));
        QVERIFY(m_screen->planning());
        flow->writeMyself();
        flow->confirm();
        QCOMPARE(storedPlan()->products.size(), 3);
        QCOMPARE(storedPlan()->products.at(1).displayName, QStringLiteral("Monthly"));
        QCOMPARE(storedPlan()->products.first().displayName, QStringLiteral("FoodCal Pro"));
    }

    // A stored plan that cannot be read is not overwritten without a question.
    void writeMyselfAsksBeforeReplacingAnUnreadablePlan()
    {
        QVERIFY(seed(false));
        m_fixture->project->setCommercePlanData(QByteArray("{\"products\":[{\"productID\""));
        PlanFlowModel *flow = open();
        QVERIFY(flow);
        flow->writeMyself();
        QVERIFY(flow->confirming());
        QCOMPARE(flow->confirmation().title, QStringLiteral("Replace the saved plan?"));
        QCOMPARE(m_fixture->project->commercePlanData(), std::optional<QByteArray>("{\"products\":[{\"productID\""));
        flow->confirm();
        QCOMPARE(storedPlan()->products.size(), 2);
    }

    // A draft sends the line-up's answers, the app's facts and its existing products, and stores
    // the reply with the flow's own countries in place of the assistant's.
    void draftStoresTheReply()
    {
        QVERIFY(seed());
        backend()->setAIResult(QStringLiteral("plan_with_nobi"), assistantPlan(QStringLiteral("Drafted")).toJson());
        PlanFlowModel *flow = open();
        QVERIFY(flow);
        flow->setEverywhere(false);
        flow->setIncluded(QSet<QString>(m_fixture->territories.cbegin(), m_fixture->territories.cend()) -
                          QSet<QString>{QStringLiteral("VEN"), QStringLiteral("BLR")});
        QSignalSpy states(flow, &PlanFlowModel::stateChanged);
        QCoro::Task<> run = flow->draft();
        QVERIFY(flow->running());
        QCOMPARE(flow->current(), 1);
        QCOMPARE(flow->mood(), QStringLiteral("scan"));
        QCOMPARE(flow->draftTitle(), QStringLiteral("Drafting…"));
        QVERIFY(!flow->actionsEnabled());
        QCoro::waitFor(std::move(run));

        const QList<QJsonObject> calls = backend()->aiCalls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.at(0).value("task").toString(), QStringLiteral("plan_with_nobi"));
        const QJsonObject input = calls.at(0).value("input").toObject();
        QCOMPARE(input.value("bundleID").toString(), QStringLiteral("com.loop.app"));
        QCOMPARE(input.value("answers").toObject().value("paid").toString(), QStringLiteral("Everything, no limits"));
        QCOMPARE(input.value("answers").toObject().value("free").toString(), QString());
        QCOMPARE(input.value("answers").toObject().value("recurring").toString(), QStringLiteral("yes"));
        QStringList locales;
        for (LocaleRecord *locale : m_fixture->project->locales())
            locales.append(locale->code());
        QCOMPARE(input.value("locales").toVariant().toStringList(), locales);
        QCOMPARE(input.value("existing").toVariant().toStringList(),
                 QStringList({"Gem Pack (gems.small, consumable)", "Pro Monthly (pro.monthly, auto_renewable)"}));

        PlanResult expected = assistantPlan(QStringLiteral("Drafted"));
        QStringList excluded = m_fixture->territories;
        excluded.removeIf([](const QString &id) { return id != QLatin1String("VEN") && id != QLatin1String("BLR"); });
        expected.excludedTerritories = excluded;
        QCOMPARE(storedPlan(), std::optional<PlanResult>(expected));
        QTRY_VERIFY(!m_screen->planning());
    }

    void draftFailures_data()
    {
        QTest::addColumn<ScriptedAnswer>("answer");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("provider") << FakeBackend::aiError(502, "provider_error") << "Nobi couldn't answer just now.";
        QTest::newRow("duplicate") << FakeBackend::aiError(409, "duplicate") << "That request was already sent.";
        QTest::newRow("other") << FakeBackend::aiError(400, "invalid_input") << "Nobi couldn't read that request.";
        // A fresh token turned down: the session is good, so no sign-in is asked for, and no
        // refresh or second request follows.
        QTest::newRow("refused with a session") << FakeBackend::aiError(401, "unauthorized") << NobiError::serviceRefusedSentence;
    }

    // A failed draft keeps the sheet as it was, says why, and stores nothing; the next draft
    // clears the sentence.
    void draftFailures()
    {
        QFETCH(ScriptedAnswer, answer);
        QFETCH(QString, sentence);
        QVERIFY(seed());
        PlanFlowModel *flow = open();
        QVERIFY(flow);
        flow->setPaid(QStringLiteral("Unlimited scans"));
        const QList<PlannedProduct> lineup = flow->products();
        backend()->failNext("POST", aiPath, answer);
        QCoro::waitFor(flow->draft());
        QCOMPARE(flow->errorText(), sentence);
        QVERIFY(!m_fixture->app->showSignIn());
        QVERIFY(!flow->running());
        QVERIFY(flow->actionsEnabled());
        QVERIFY(!storedPlan());
        QCOMPARE(flow->products(), lineup);
        QCOMPARE(flow->paid(), QStringLiteral("Unlimited scans"));
        QVERIFY(m_screen->planning());

        backend()->setAIResult(QStringLiteral("plan_with_nobi"), assistantPlan(QStringLiteral("Second")).toJson());
        QCoro::Task<> again = flow->draft();
        QVERIFY(flow->errorText().isEmpty());
        QCoro::waitFor(std::move(again));
        QVERIFY(storedPlan());
        QCOMPARE(storedPlan()->summary, QStringLiteral("Second"));
    }

    // Without a session the sign-in sheet opens and nothing is asked.
    void draftNeedsSignIn()
    {
        QVERIFY(seed(false));
        PlanFlowModel *flow = open();
        QVERIFY(flow);
        QCoro::waitFor(flow->draft());
        QVERIFY(m_fixture->app->showSignIn());
        QVERIFY(!flow->running());
        QVERIFY(flow->errorText().isEmpty());
        QVERIFY(!storedPlan());
    }

    // A reply that comes after the sheet closed is still kept, when nothing newer was asked for.
    void replyAfterCloseIsKept()
    {
        QVERIFY(seed());
        PlanFlowModel *flow = open();
        QVERIFY(flow);
        backend()->failNext("POST", aiPath, planReply(assistantPlan(QStringLiteral("Late but wanted")), 300));
        QCoro::Task<> run = flow->draft();
        QTRY_COMPARE(aiRequests(), 1);
        flow->close();
        QTRY_VERIFY(!m_screen->planFlow());
        QCoro::waitFor(std::move(run));
        QVERIFY(storedPlan());
        QCOMPARE(storedPlan()->summary, QStringLiteral("Late but wanted"));
        QCOMPARE(storedPlan()->excludedTerritories, std::optional<QStringList>(QStringList()));
    }

    void lateReplyIsDropped_data()
    {
        QTest::addColumn<bool>("byHand");
        QTest::newRow("newer draft") << false;
        QTest::newRow("written by hand") << true;
    }

    // A slow reply to an older request never replaces the plan made after it was sent.
    void lateReplyIsDropped()
    {
        QFETCH(bool, byHand);
        QVERIFY(seed());
        PlanFlowModel *flow = open();
        QVERIFY(flow);
        backend()->failNext("POST", aiPath, planReply(assistantPlan(QStringLiteral("Old request")), 1500));
        QCoro::Task<> old = flow->draft();
        QTRY_COMPARE(aiRequests(), 1);
        flow->close();
        QTRY_VERIFY(!m_screen->planFlow());

        flow = open();
        QVERIFY(flow);
        if (byHand) {
            flow->writeMyself();
        } else {
            backend()->failNext("POST", aiPath, planReply(assistantPlan(QStringLiteral("New request"))));
            QCoro::waitFor(flow->draft());
        }
        const std::optional<PlanResult> newer = storedPlan();
        QVERIFY(newer);
        QCOMPARE(newer->summary, byHand ? QStringLiteral("Your line-up: 2 products, set up by hand.")
                                        : QStringLiteral("New request"));
        QCoro::waitFor(std::move(old));
        QCOMPARE(storedPlan(), newer);
    }

    // A reply for a project that is no longer open is kept by neither project.
    void replyForAnotherProjectIsDropped()
    {
        QVERIFY(seed());
        PlanFlowModel *flow = open();
        QVERIFY(flow);
        ProjectRecord *first = m_fixture->project;
        backend()->failNext("POST", aiPath, planReply(assistantPlan(QStringLiteral("For the first")), 300));
        QCoro::Task<> run = flow->draft();
        QTRY_COMPARE(aiRequests(), 1);
        m_fixture->app->createProject(QStringLiteral("Other"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        QTRY_VERIFY(m_fixture->app->project() && m_fixture->app->project() != first);
        ProjectRecord *other = m_fixture->app->project();
        QVERIFY(other);
        QCoro::waitFor(std::move(run));
        QVERIFY(!first->commercePlan());
        QVERIFY(!other->commercePlan());
    }
};

QTEST_MAIN(TestPlanFlow)
#include "tst_planflow.moc"
