#include "ProductsFixture.h"

#include "products/CommerceScreenModel.h"
#include "products/PlanFlowModel.h"
#include "products/ProductLineupEditorModel.h"

#include "FakeBackend.h"

#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

const QString goldenDir = QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/products");
const QSize full{1280, 860};
const QSize compact{900, 640};

} // namespace

// The plan flow over the products screen, as golden renders: as it opens, with a line-up of every
// kind, some countries left out and a failed draft, while Nobi drafts, and with nothing planned.
class TestPlanFlowViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductsFixture> m_fixture;

    std::unique_ptr<QQuickView> showScreen(QSize size, bool dark)
    {
        return m_fixture->rig->show(ScreenRig::modulePage("products/CommerceScreen.qml"), size,
                                    dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
    }
    // Opens the flow from the screen's button and waits for the territories.
    static PlanFlowModel *openFlow(QQuickView &view)
    {
        CommerceScreenModel *screen = view.rootObject() ? view.rootObject()->findChild<CommerceScreenModel *>() : nullptr;
        if (!screen)
            return nullptr;
        ScreenRig::settle(view);
        if (!ScreenRig::click(view, QStringLiteral("planButton")))
            return nullptr;
        PlanFlowModel *flow = screen->planFlow();
        if (!flow || !QTest::qWaitFor([&] { return flow->canChooseCountries(); }))
            return nullptr;
        return flow;
    }
    // Scrolls the flickable that holds the item to its end.
    static bool scrollToEnd(QQuickItem *item)
    {
        for (QQuickItem *up = item; up; up = up->parentItem()) {
            if (up->inherits("QQuickFlickable")) {
                ScreenRig::settle(*static_cast<QQuickView *>(up->window()));
                return up->setProperty("contentY", up->property("contentHeight").toReal() - up->height());
            }
        }
        return false;
    }
    static QString suffix(QSize size, bool dark)
    {
        return QString(dark ? "dark" : "light") + (size == full ? "-full" : "-compact") + ".png";
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ProductsFixture>();
        QVERIFY(m_fixture->rig->signInToBackend());
        QVERIFY(m_fixture->seed());
        m_fixture->project->setBundleID(QStringLiteral("com.loop.app"));
    }
    void cleanup() { m_fixture.reset(); }

    void steps_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light full") << full << false;
        QTest::newRow("dark full") << full << true;
        QTest::newRow("light compact") << compact << false;
        QTest::newRow("dark compact") << compact << true;
    }

    // The default line-up; then every kind of product, a few countries left out, the unlock text
    // and the sentence of a failed draft.
    void steps()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        auto view = showScreen(size, dark);
        QVERIFY(view);
        PlanFlowModel *flow = openFlow(*view);
        QVERIFY(flow);
        QVERIFY(ScreenRig::find(*view, QStringLiteral("draftWithNobi")));
        QVERIFY(ScreenRig::find(*view, QStringLiteral("writeMyself"))->isEnabled());
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, "planflow-start-" + suffix(size, dark));

        ProductLineupEditorModel *lineup = flow->lineup();
        lineup->setName(0, QStringLiteral("Pro"));
        lineup->setTrialIndex(1, 0);
        lineup->addUnlock();
        lineup->setPrice(2, QStringLiteral("59.99"));
        lineup->addConsumable();
        lineup->setPrice(3, QStringLiteral("0.99"));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("whereExcept")));
        QVERIFY(!flow->everywhere());
        QSet<QString> included(m_fixture->territories.cbegin(), m_fixture->territories.cend());
        for (const QString &id : m_fixture->territories.mid(20, 8))
            included.remove(id);
        flow->setIncluded(included);
        flow->setPaid(QStringLiteral("Unlimited scans and sync"));
        QCOMPARE(ScreenRig::find(*view, QStringLiteral("answerField"))->property("text").toString(),
                 QStringLiteral("Unlimited scans and sync"));
        m_fixture->rig->backend()->failNext("POST", "/functions/v1/ai", FakeBackend::aiError(502, "provider_error"));
        flow->startDraft();
        QTRY_COMPARE(flow->errorText(), QStringLiteral("Nobi couldn't answer just now."));
        // The narrow window shows the end of the flow: the sentence and the buttons.
        if (size == compact)
            QVERIFY(scrollToEnd(ScreenRig::find(*view, QStringLiteral("planError"))));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, "planflow-edited-" + suffix(size, dark));
    }

    void drafting_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light full") << full << false;
        QTest::newRow("dark compact") << compact << true;
    }

    // While Nobi drafts: the second step, the busy button, both buttons off; then the plan is kept
    // and the sheet is gone.
    void drafting()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        auto view = showScreen(size, dark);
        QVERIFY(view);
        PlanFlowModel *flow = openFlow(*view);
        QVERIFY(flow);
        PlanResult plan;
        plan.summary = QStringLiteral("Two subscriptions");
        ScriptedAnswer slow = ScriptedAnswer::json(
            200, QJsonDocument(QJsonObject{{"job_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                           {"result", plan.toJson()}})
                     .toJson(QJsonDocument::Compact));
        slow.delayMs = 1500;
        m_fixture->rig->backend()->failNext("POST", "/functions/v1/ai", slow);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("draftWithNobi")));
        QVERIFY(flow->running());
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("writeMyself"))->isEnabled());
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, "planflow-drafting-" + suffix(size, dark));
        QTRY_VERIFY_WITH_TIMEOUT(!ScreenRig::find(*view, QStringLiteral("draftWithNobi")), 10000);
        QCOMPARE(m_fixture->project->commercePlan()->summary, QStringLiteral("Two subscriptions"));
    }

    // With every product removed: the empty line-up's note, and both buttons off; then the add menu.
    void emptyLineup()
    {
        auto view = showScreen(full, true);
        QVERIFY(view);
        PlanFlowModel *flow = openFlow(*view);
        QVERIFY(flow);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("removeProduct")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("removeProduct")));
        QVERIFY(flow->products().isEmpty());
        QVERIFY(ScreenRig::find(*view, QStringLiteral("lineupEmpty"))->isVisible());
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("draftWithNobi"))->isEnabled());
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, "planflow-empty-dark-full.png");

        // The add menu, and one of its periods appended.
        QVERIFY(ScreenRig::click(*view, QStringLiteral("addProduct")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("addPeriod4")));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, "planflow-addmenu-dark-full.png");
        QVERIFY(ScreenRig::click(*view, QStringLiteral("addPeriod4")));
        QCOMPARE(flow->products().size(), 1);
        QCOMPARE(flow->products().first().name, QStringLiteral("Yearly"));
        QCOMPARE(flow->products().first().trial, QStringLiteral("none"));
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("lineupEmpty")));
    }
};

QTEST_MAIN(TestPlanFlowViews)
#include "tst_planflowviews.moc"
