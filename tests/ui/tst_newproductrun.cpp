#include "ProductsFixture.h"

#include "products/NewProductSheetModel.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using Kind = NewProductSheetModel::Kind;
using StepState = NewProductSheetModel::StepState;

namespace QTest {
template<>
char *toString(const StepState &state)
{
    return qstrdup(qPrintable(QString::number(int(state.state)) + QStringLiteral(": ") + state.detail.value_or(QStringLiteral("-"))));
}
} // namespace QTest

// The creation run of the new-product sheet against the loopback App Store Connect: each step's
// requests and rows, a refusal part-way, and the app read again whenever something was created.
class TestNewProductRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductsFixture> m_fixture;
    std::optional<QString> m_refused; // "POST /v1/…" answered with a refusal

    static ScriptedAnswer refusal()
    {
        const QJsonObject error{{"status", "409"}, {"code", "ENTITY_ERROR"}, {"title", "The request entity is not valid"},
                                {"detail", "The product can't be changed right now."}};
        return ScriptedAnswer::json(409, QJsonDocument(QJsonObject{{"errors", QJsonArray{error}}}).toJson());
    }

    // The app's own reads: one each time it is imported.
    int imports() const
    {
        return int(m_fixture->peer->requests("GET", "/v1/apps/" + *m_fixture->project->ascAppID()).size());
    }

    QList<QJsonObject> sent(const QByteArray &method, const QString &path) const
    {
        QList<QJsonObject> bodies;
        for (const RecordedRequest &request : m_fixture->peer->requests(method, path))
            bodies.append(QJsonDocument::fromJson(request.body).object().value("data").toObject());
        return bodies;
    }

    static QStringList titles(const NewProductSheetModel &sheet)
    {
        QStringList list;
        for (const NewProductSheetModel::Step &step : sheet.steps())
            list.append(step.title);
        return list;
    }

    void fill(NewProductSheetModel &sheet, const QString &name, const QString &price)
    {
        sheet.setDisplayName(name);
        sheet.setDesc(QStringLiteral("Shiny things for the collection"));
        sheet.setPrice(price);
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ProductsFixture>();
        QVERIFY(m_fixture->seed());
        m_fixture->project->setBundleID(QStringLiteral("com.loop.app"));
        FakeASCAppModel *apps = m_fixture->apps;
        apps->addPricePoint(FakeASCAppModel::Key{"inAppPurchases", "iap-1"}, "pricePoints", "inAppPurchasePricePoints",
                            "ipp-099", "USA", "0.99");
        apps->addPricePoint(FakeASCAppModel::Key{"inAppPurchases", "iap-1"}, "pricePoints", "inAppPurchasePricePoints",
                            "ipp-199", "USA", "1.99");
        m_refused.reset();
        // A product created here has the price points of the seeded one of its family; a refused
        // request is answered as App Store Connect refuses a conflicting write.
        apps->setInterceptor([this, apps](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
            if (m_refused && request.method + ' ' + request.path.toUtf8() == m_refused->toUtf8())
                return refusal();
            static const QRegularExpression newProduct(QStringLiteral("^/(v1/subscriptions|v2/inAppPurchases)/[^/]+-new-\\d+/pricePoints$"));
            const QRegularExpressionMatch match = newProduct.match(request.path);
            if (request.method != "GET" || !match.hasMatch())
                return std::nullopt;
            RecordedRequest seeded = request;
            seeded.path = QLatin1Char('/') + match.captured(1) +
                          (match.captured(1).startsWith(QLatin1String("v1")) ? QStringLiteral("/sub-1") : QStringLiteral("/iap-1")) +
                          QStringLiteral("/pricePoints");
            return apps->answer(seeded);
        });
    }
    void cleanup() { m_fixture.reset(); }

    // Without a linked app or with a price that is not a plain decimal nothing starts.
    void startsNothing_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("linked");
        QTest::newRow("decimal comma") << "9,99" << true;
        QTest::newRow("empty price") << "" << true;
        QTest::newRow("not linked") << "9.99" << false;
    }
    void startsNothing()
    {
        QFETCH(QString, price);
        QFETCH(bool, linked);
        if (!linked)
            m_fixture->project->setAscAppID(std::nullopt);
        NewProductSheetModel sheet(m_fixture->app, Kind::consumable, std::nullopt, {});
        fill(sheet, QStringLiteral("Gem Hoard"), price);
        QCoro::waitFor(sheet.create());
        QVERIFY(sheet.steps().isEmpty());
        QVERIFY(!sheet.working());
        QVERIFY(!sheet.finished());
        QCOMPARE(m_fixture->peer->requests("POST", "/v2/inAppPurchases").size(), 0);
    }

    // A consumable for the United States only, before the territories have loaded: the closest
    // price point, the app read again and the draft taken out of the plan.
    void createsAConsumable()
    {
        PlanResult plan;
        const PlanResult::Product draft("Gem Hoard", "com.loop.app.gem.hoard", "CONSUMABLE", "Gem Hoard",
                                        "Shiny things for the collection", "NONE", "$1.25", "", false,
                                        {{"en-US", "Gem Hoard", "Same locale"}, {"de-DE", "Edelsteinhort", "Glänzende Dinge"},
                                         {"fr-FR", "Un trésor de gemmes bien trop long", "Trop long"}},
                                        {});
        plan.products = {draft};
        m_fixture->project->setCommercePlan(plan);
        NewProductSheetModel sheet(m_fixture->app, Kind::subscription, draft, {});
        sheet.countryMode = QStringLiteral("us");
        sheet.price = QStringLiteral(" $1.25 ");
        const int importsBefore = imports();
        QCoro::waitFor(sheet.create());

        QCOMPARE(titles(sheet), QStringList({"Create the in-app purchase", "Name and description", "Countries", "Price",
                                             "Review screenshot"}));
        const QList<NewProductSheetModel::Step> &steps = sheet.steps();
        QCOMPARE(steps.at(0).state, StepState::done(QStringLiteral("com.loop.app.gem.hoard")));
        // The primary locale is not created twice, and a name over 30 characters is left out.
        QCOMPARE(steps.at(1).state, StepState::done(QStringLiteral("Gem Hoard · en-US, de-DE")));
        QCOMPARE(steps.at(2).state, StepState::done(QStringLiteral("United States")));
        QCOMPARE(steps.at(3).state,
                 StepState::done(QStringLiteral("$0.99 in the US; Apple sets the matching price everywhere else")));
        // Not ticked: the screenshot is the user's to add.
        QCOMPARE(steps.at(4).state, StepState::left(QStringLiteral("Add the review screenshot before review")));
        QCOMPARE(sheet.stepRows().at(4).state, QStringLiteral("left"));
        QVERIFY(!sheet.working());
        QVERIFY(sheet.finished());

        const QList<QJsonObject> created = sent("POST", "/v2/inAppPurchases");
        QCOMPARE(created.size(), 1);
        QCOMPARE(created.first()["attributes"]["inAppPurchaseType"].toString(), QStringLiteral("CONSUMABLE"));
        QCOMPARE(created.first()["attributes"]["productId"].toString(), QStringLiteral("com.loop.app.gem.hoard"));
        QCOMPARE(sent("POST", "/v1/inAppPurchaseLocalizations").size(), 2);
        const QList<QJsonObject> schedules = sent("POST", "/v1/inAppPurchasePriceSchedules");
        QCOMPARE(schedules.size(), 1);
        QCOMPARE(imports(), importsBefore + 1);
        QVERIFY(m_fixture->project->commercePlan()->products.isEmpty());
    }

    // A subscription in the app's group, sold in one country other than the United States, with a
    // free trial and a note: that country gets its own price and trial.
    void createsASubscriptionPricedWhereItSells()
    {
        NewProductSheetModel sheet(m_fixture->app, Kind::subscription, std::nullopt, {});
        QCoro::waitFor(sheet.loadCatalog());
        QCOMPARE(sheet.groupID(), QStringLiteral("group-1"));
        fill(sheet, QStringLiteral("Pro"), QStringLiteral("9.49"));
        sheet.setPeriod(QStringLiteral("ONE_YEAR"));
        sheet.trial = QStringLiteral("ONE_WEEK");
        sheet.reviewNote = QStringLiteral("Settings → Plans");
        sheet.countryMode = QStringLiteral("except");
        sheet.included = {QStringLiteral("GBR")};
        QVERIFY(sheet.createEnabled());
        const int importsBefore = imports();
        QCoro::waitFor(sheet.create());

        QCOMPARE(titles(sheet), QStringList({"Create the subscription", "Name and description", "Countries",
                                             "Price in every country", "Free trial", "Review note and screenshot"}));
        const QList<NewProductSheetModel::Step> &steps = sheet.steps();
        QCOMPARE(steps.at(0).state, StepState::done(QStringLiteral("com.loop.app.pro.yearly")));
        QCOMPARE(steps.at(2).state, StepState::done(QStringLiteral("1 country or region")));
        QCOMPARE(steps.at(3).state, StepState::done(QStringLiteral("$9.99 in the US, matched in 2 countries")));
        QCOMPARE(steps.at(4).state, StepState::done(QStringLiteral("1 week free")));
        QCOMPARE(steps.at(5).state, StepState::left(QStringLiteral("Note added · add the screenshot before review")));

        const QList<QJsonObject> subscriptions = sent("POST", "/v1/subscriptions");
        QCOMPARE(subscriptions.size(), 1);
        QCOMPARE(subscriptions.first()["relationships"]["group"]["data"]["id"].toString(), QStringLiteral("group-1"));
        QCOMPARE(subscriptions.first()["attributes"]["groupLevel"].toInt(), 2);
        QCOMPARE(sent("POST", "/v1/subscriptionGroups").size(), 0);
        // The picker's new-countries switch, on by default, counts for a chosen list.
        const QList<QJsonObject> availability = sent("POST", "/v1/subscriptionAvailabilities");
        QCOMPARE(availability.size(), 1);
        QVERIFY(availability.first()["attributes"]["availableInNewTerritories"].toBool());
        QStringList priced;
        for (const QJsonObject &price : sent("POST", "/v1/subscriptionPrices"))
            priced.append(price["relationships"]["territory"]["data"]["id"].toString());
        QCOMPARE(priced, QStringList({"USA", "GBR"}));
        QCOMPARE(sent("POST", "/v1/subscriptionIntroductoryOffers").size(), 1);
        QStringList notes;
        for (const RecordedRequest &request : m_fixture->peer->requests()) {
            if (request.method == "PATCH" && request.path.startsWith(QLatin1String("/v1/subscriptions/")))
                notes.append(QJsonDocument::fromJson(request.body)["data"]["attributes"]["reviewNote"].toString());
        }
        QCOMPARE(notes, QStringList({"Settings → Plans"}));
        QCOMPARE(imports(), importsBefore + 1);
    }

    // A refusal stops the run at its row and leaves the later rows waiting. When the product was
    // already made the app is read again, so the screen shows it; when nothing was made it is not.
    void refusalStopsTheRun_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("imported");
        QTest::newRow("availability") << "POST /v1/inAppPurchaseAvailabilities" << 2 << true;
        QTest::newRow("creation") << "POST /v2/inAppPurchases" << 0 << false;
    }
    void refusalStopsTheRun()
    {
        QFETCH(QString, refused);
        QFETCH(int, row);
        QFETCH(bool, imported);
        m_refused = refused;
        PlanResult plan;
        plan.products = {PlanResult::Product("Gem Hoard", "com.loop.app.gem.hoard", "CONSUMABLE", "Gem Hoard", "", "NONE",
                                             "$0.99", "", false, {}, {})};
        m_fixture->project->setCommercePlan(plan);
        NewProductSheetModel sheet(m_fixture->app, Kind::consumable, std::nullopt, {});
        QCoro::waitFor(sheet.loadCatalog());
        fill(sheet, QStringLiteral("Gem Hoard"), QStringLiteral("0.99"));
        const int importsBefore = imports();
        QCoro::waitFor(sheet.create());

        const QList<NewProductSheetModel::Step> &steps = sheet.steps();
        QVERIFY(steps.at(row).state.state == StepState::Case::failed);
        QVERIFY2(steps.at(row).state.detail->contains("can't be changed right now"), qPrintable(*steps.at(row).state.detail));
        for (qsizetype i = row + 1; i < steps.size(); ++i)
            QCOMPARE(steps.at(i).state, StepState::waiting());
        QVERIFY(!sheet.working());
        QVERIFY(sheet.finished());
        QCOMPARE(imports(), importsBefore + (imported ? 1 : 0));
        // A stop never changes the stored plan.
        QCOMPARE(m_fixture->project->commercePlan()->products.size(), 1);
    }

    // Nothing selected for "except" stops at the first row before anything is sent.
    void noCountries()
    {
        NewProductSheetModel sheet(m_fixture->app, Kind::consumable, std::nullopt, {});
        QCoro::waitFor(sheet.loadCatalog());
        fill(sheet, QStringLiteral("Gem Hoard"), QStringLiteral("0.99"));
        sheet.countryMode = QStringLiteral("except");
        sheet.included.clear();
        QCoro::waitFor(sheet.create());
        QCOMPARE(sheet.steps().at(0).state,
                 StepState::failed(ASCError::decoding(QStringLiteral("no countries selected")).errorDescription()));
        QCOMPARE(sheet.steps().at(1).state, StepState::waiting());
        QCOMPARE(m_fixture->peer->requests("POST", "/v2/inAppPurchases").size(), 0);
    }

    // The sheet can go with its model as a row ends: the run stops there and sends nothing more.
    void aSheetGoneAsARowEndsSendsNothingMore()
    {
        auto *sheet = new NewProductSheetModel(m_fixture->app, Kind::consumable, std::nullopt, {});
        fill(*sheet, QStringLiteral("Gem Hoard"), QStringLiteral("0.99"));
        sheet->countryMode = QStringLiteral("us");
        QObject::connect(sheet, &NewProductSheetModel::changed, [sheet] {
            if (!sheet->steps().isEmpty() && sheet->steps().first().state.state == StepState::Case::done)
                delete sheet;
        });
        QCoro::waitFor(sheet->create());
        QCOMPARE(m_fixture->peer->requests("POST", "/v2/inAppPurchases").size(), 1);
        QCOMPARE(m_fixture->peer->requests("POST", "/v1/inAppPurchaseLocalizations").size(), 0);
    }
};

QTEST_MAIN(TestNewProductRun)
#include "tst_newproductrun.moc"
