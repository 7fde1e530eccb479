/*
 * Drives the fill flow's page in a window against a fake backend, comparing its steps with golden
 * pictures and checking scroll offsets and the ways out of the flow. Before each test a fresh rig
 * signs in and builds an app with one project, its story set and the flow open. The tests then
 * load the page, look items up by name, and click or type. Backend replies are scripted just
 * before the click that asks for them. Each view is local to its test, so it is gone before
 * cleanup() frees the rig.
 */
#include "app/AccountAssistant.h"
#include "app/AppModel.h"

#include "FakeBackend.h"
#include "FillReply.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

QString goldenDir()
{
    // The macro must expand to a string literal, since it is joined to the path at compile time.
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/flows");
}

const QSize full{1100, 720};
const QSize compact{860, 600};

} // namespace

class TestFlowsView : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

    std::unique_ptr<QQuickView> show(QSize size, bool dark)
    {
        // Any size other than full gets the smaller window: 1100x720 goes with 1440x900, 860x600
        // with 900x640. A third size would need its own case here.
        const QSizeF window = size == full ? QSizeF(1440, 900) : QSizeF(900, 640);
        return m_rig->show(ScreenRig::modulePage(QStringLiteral("flows/FillWithNobi.qml")), size,
                           dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light, {{"flowWindowSize", window}});
    }

private Q_SLOTS:
    // Runs before every data row as well as every test function, so no row sees the project or
    // flow state left by another.
    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
        QVERIFY(m_rig->signInToBackend());
        AppModel::Services services = m_rig->services();
        // Set before makeApp() takes the services, so the app is built with the rig's assistant.
        services.assistant = m_rig->assistant();
        AppModel &app = m_rig->makeApp(Screen::listing, services);
        app.createProject(QStringLiteral("Tally"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        // steps() compares the story field with this exact text, so the two must change together.
        app.project()->setAppStory(QStringLiteral("A habit counter: one tap a day, streaks and home screen widgets."));
        app.setFlow(AssistantFlow::fill);
    }
    void cleanup() { m_rig.reset(); }

    void steps_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("suffix");
        // The suffix ends the picture names: the row "dark compact" compares
        // fill-input-dark-compact.png, and likewise for questions and review. Four rows with three
        // pictures each need twelve golden files.
        QTest::newRow("light full") << full << false << "light-full";
        QTest::newRow("dark full") << full << true << "dark-full";
        QTest::newRow("light compact") << compact << false << "light-compact";
        QTest::newRow("dark compact") << compact << true << "dark-compact";
    }

    // The input step with the stored story, the interview, and the review of a scripted reply.
    void steps()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        QFETCH(QString, suffix);
        auto view = show(size, dark);
        QVERIFY(view);
        QCOMPARE(ScreenRig::find(*view, QStringLiteral("storyField"))->property("text").toString(),
                 QStringLiteral("A habit counter: one tap a day, streaks and home screen widgets."));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "fill-input-" + suffix + ".png");

        QVERIFY(ScreenRig::click(*view, QStringLiteral("modeQuestions")));
        QVERIFY(ScreenRig::type(*view, QStringLiteral("answerField"), QStringLiteral("Counts habits")));
        QCOMPARE(ScreenRig::find(*view, QStringLiteral("question_what"))->property("answer").toString(),
                 QStringLiteral("Counts habits"));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "fill-questions-" + suffix + ".png");

        QVERIFY(ScreenRig::click(*view, QStringLiteral("modeOwnWords")));
        (void)ScreenRig::settle(*view);
        // Despite its name, failNext() also carries successful replies, here a 200. It comes
        // before the click because the click starts the request.
        m_rig->backend()->failNext("POST", "/functions/v1/ai", ScriptedAnswer::json(200, fillReply()));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("writeListing")));
        // The review's pinned actions stand where the pointer clicked; away from them, no tooltip
        // opens on a slow machine before the picture is taken.
        QTest::mouseMove(view.get(), QPoint(2, 2));
        // The reply arrives through the event loop, so this polls until the review's item exists
        // instead of checking once.
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("name1")));
        // The counter reads 32 against 30, so the picture also covers a subtitle over its limit.
        QCOMPARE(ScreenRig::find(*view, QStringLiteral("counter_subtitle"))->property("text").toString(),
                 QStringLiteral("32/30"));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "fill-review-" + suffix + ".png");
    }

    // Writing, its failure and the review each start at their top, wherever the step before was
    // scrolled to: the long question list leaves no offset behind.
    void eachStepStartsAtItsTop()
    {
        auto view = show(compact, false);
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("modeQuestions")));
        QVERIFY(ScreenRig::type(*view, QStringLiteral("answerField"), QStringLiteral("Counts habits")));
        (void)ScreenRig::settle(*view);
        // This pointer is kept for the whole test, so the same scroller must live on through every
        // change of step.
        auto *scroller = qobject_cast<QQuickItem *>(ScreenRig::find(*view, QStringLiteral("flowScroller")));
        QVERIFY(scroller);
        const auto scrollToBottom = [&] {
            // The largest offset is the content's height less the visible height: 900 of content
            // in 600 gives 300.
            const qreal bottom = scroller->property("contentHeight").toReal() - scroller->height();
            // Without a real distance to scroll, the later checks for offset 0 would pass without
            // proving anything.
            QVERIFY(bottom > 100);
            scroller->setProperty("contentY", bottom);
        };
        // Whether an item shows inside the scrolling area, not above or below it; an action pinned
        // under that area shows inside the flow's column.
        const auto inView = [&](const QString &name) {
            // Looked up afresh on each call, as an item may appear only once its step is shown.
            QQuickItem *item = ScreenRig::find(*view, name);
            if (!item || !item->isVisible())
                return false;
            QQuickItem *area = scroller->isAncestorOf(item) ? scroller : scroller->parentItem();
            // The mapping includes the scroll offset: an item 300 down the content, with contentY
            // at 250, has its top at 50.
            const qreal top = item->mapToItem(area, QPointF(0, 0)).y();
            return top >= 0 && top + item->height() <= area->height();
        };
        scrollToBottom();
        m_rig->backend()->failNext("POST", "/functions/v1/ai", FakeBackend::aiError(502, QStringLiteral("provider_error")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("writeListing")));
        // Checked without waiting, so the offset must be reset by the click itself, not when the
        // reply comes.
        QCOMPARE(scroller->property("contentY").toReal(), 0.0);
        QTRY_VERIFY(inView(QStringLiteral("backButton")));
        QVERIFY(inView(QStringLiteral("writingError")));

        QVERIFY(ScreenRig::click(*view, QStringLiteral("backButton")));
        QCOMPARE(scroller->property("contentY").toReal(), 0.0);
        (void)ScreenRig::settle(*view);
        // Scrolled down again, since going back has just put the offset at 0 and the next step
        // must reset it anew.
        scrollToBottom();
        m_rig->backend()->failNext("POST", "/functions/v1/ai", ScriptedAnswer::json(200, fillReply()));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("writeListing")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("name1")));
        (void)ScreenRig::settle(*view);
        // Read after settling, so that laying out the review must not move the offset either.
        QCOMPARE(scroller->property("contentY").toReal(), 0.0);
        QVERIFY(inView(QStringLiteral("name0")));
    }

    // An empty flow name means that no flow is open; the close button and Escape must both lead
    // there.
    void closeAndEscapeEndTheFlow()
    {
        auto view = show(full, false);
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("flowClose")));
        QCOMPARE(m_rig->app()->flowName(), QString());
        // The close button has ended the flow, so it is opened again to give Escape something to
        // end.
        m_rig->app()->setFlow(AssistantFlow::fill);
        // Key events go to the item with active focus, so the page's root takes it before Escape
        // is sent.
        view->rootObject()->forceActiveFocus();
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QCOMPARE(m_rig->app()->flowName(), QString());
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(TestFlowsView)
#include "tst_flowsview.moc"
