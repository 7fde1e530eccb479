/*
 * Drives the TestFlight screen in a window of its own against a seeded fixture. Each test gets its
 * window and model from shownScreen, which returns only once the group's testers have loaded, or
 * null if a step on the way fails, so the returned view has to be checked before the model is
 * used. The tests then act through named QML items and read the outcome from the model, from the
 * requests the peer recorded, or from a rendered image.
 */
#include "TestFlightFixture.h"
#include "testflight/TestFlightModel.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <cmath>

namespace {

QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/testflight");
}

QUrl stage()
{
    return QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/TestFlightStage.qml"));
}

} // namespace

// The TestFlight screen drawn over the loopback App Store Connect, and its controls reaching the model.
class TestTestFlightViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFlightFixture> m_fixture;

    // The screen in a window of that width, loaded, with Beta and its two testers chosen.
    std::unique_ptr<QQuickView> shownScreen(int width, bool dark, TestFlightModel *&model)
    {
        // Held in a member because a test still reads the peer's recorded requests after this
        // function has returned.
        m_fixture = std::make_unique<TestFlightFixture>();
        if (!m_fixture->seed())
            return nullptr;
        // Both testers go in before the window opens. The title awaited below counts them, so
        // adding or dropping one here means changing that text too.
        m_fixture->apps->addBetaTester("g-beta", "t-bo", {{"email", "bo.lindqvist@example.com"}, {"firstName", "Bo"},
                                                          {"lastName", "Lindqvist"}, {"state", "NOT_INVITED"}});
        m_fixture->apps->addBetaTester("g-beta", "t-cy", {{"email", "cy@example.com"}, {"state", "ACCEPTED"}});
        auto view = m_fixture->rig->show(stage(), {width, 800}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        if (!view)
            return nullptr;
        QQuickItem *screen = ScreenRig::find(*view, "testFlightScreen");
        model = screen ? screen->property("model").value<TestFlightModel *>() : nullptr;
        // The null check comes first, so the wait never calls loaded() on a missing model.
        if (!model || !QTest::qWaitFor([&] { return model->loaded(); }, 10000))
            return nullptr;
        model->selectGroup("g-beta");
        if (!QTest::qWaitFor([&] { return model->detailTitle() == QStringLiteral("Beta · 2 testers"); }, 10000))
            return nullptr;
        return view;
    }

private Q_SLOTS:
    void cleanup()
    {
        // The test's window was a local and is already gone. Events still pending get 400 ms to
        // run while the fixture exists.
        QTest::qWait(400);
        m_fixture.reset();
    }

    // Delete group and Remove ask first; cancelling in the dialog sends nothing.
    void removalsAskInTheDialog()
    {
        TestFlightModel *model = nullptr;
        auto view = shownScreen(1100, false, model);
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, "deleteGroup"));
        QTRY_VERIFY(model->confirming());
        QTRY_VERIFY(ScreenRig::find(*view, "confirmTitle"));
        QCOMPARE(ScreenRig::find(*view, "confirmTitle")->property("text").toString(),
                 "Delete “Beta” and remove its testers' access?");
        QVERIFY(ScreenRig::click(*view, "cancelButton"));
        // The first confirmation has to be over before the next click, or the check after it could
        // pass on the old one.
        QTRY_VERIFY(!model->confirming());
        QVERIFY(ScreenRig::click(*view, "removeTester"));
        QTRY_VERIFY(model->confirming());
        const QString title = model->confirmation().title;
        // Which tester's button gets clicked is left open, so either address will do.
        QVERIFY2(title == "Remove “bo.lindqvist@example.com” from “Beta”?" || title == "Remove “cy@example.com” from “Beta”?",
                 qPrintable(title));
        QVERIFY(ScreenRig::click(*view, "cancelButton"));
        QTRY_VERIFY(!model->confirming());
        // A request that must not come can't be waited for, so a late one gets 100 ms to show up
        // in the peer's record.
        QTest::qWait(100);
        QVERIFY(m_fixture->peer->requests("DELETE", "/v1/betaGroups/g-beta").isEmpty());
        QVERIFY(m_fixture->peer->requests("DELETE", "/v1/betaGroups/g-beta/relationships/betaTesters").isEmpty());
    }

    void typedTextsReachTheModel()
    {
        TestFlightModel *model = nullptr;
        auto view = shownScreen(1100, false, model);
        QVERIFY(view);
        QVERIFY(ScreenRig::type(*view, "emailField", "dee@example.com"));
        // Compared without waiting: the text has to be in the model by the time type() returns.
        QCOMPARE(model->email(), "dee@example.com");
        QVERIFY(model->canInvite());
        QVERIFY(ScreenRig::type(*view, "newGroupField", "Friends"));
        QCOMPARE(model->newGroup(), "Friends");
        QVERIFY(ScreenRig::type(*view, "limitField", "25"));
        QCOMPARE(model->linkLimit(), "25");
    }

    void screenMatchesGolden_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("light full") << false << 1100 << "testflight-light-1100.png";
        QTest::newRow("dark full") << true << 1100 << "testflight-dark-1100.png";
        QTest::newRow("light compact") << false << 620 << "testflight-light-620.png";
        QTest::newRow("dark compact") << true << 620 << "testflight-dark-620.png";
    }
    void screenMatchesGolden()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, name);
        TestFlightModel *model = nullptr;
        auto view = shownScreen(width, dark, model);
        QVERIFY(view);
        QTest::qWait(200);
        ScreenRig::settle(*view);
        // The window grows or shrinks to the whole page so the image leaves nothing to scroll. The
        // height is read after settling, and rounded up: 1234.2 becomes 1235, where truncating
        // would cut the last row of pixels.
        view->resize(width, int(std::ceil(view->rootObject()->property("contentHeight").toDouble())));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), name);
    }
};

QTEST_MAIN(TestTestFlightViews)
#include "tst_testflightviews.moc"
