/*
 * Walks the studio screen from captures to checked finals inside the app frame, comparing four
 * stages with golden images, and also covers a failed request and closing the studio. Before each
 * test a new ScreenRig gets a signed-in app, a linked project and the create flow; the test then
 * shows the QML and takes the model from its root item. Backend answers are scripted and must be
 * queued before the request that uses them. Requests finish later, so their results are polled
 * for, not read at once.
 */
#include "app/AccountAssistant.h"
#include "app/AppModel.h"
#include "studio/CreateWithNobiFlowModel.h"

#include "Devices.h"
#include "FakeBackend.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "StudioFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/studio");
}

// The requests for directions and for checks both go to this path, so the order of queueing alone
// decides which reply each one gets.
const QString aiPath = QStringLiteral("/functions/v1/ai");

// A plain stand-in for an app screen: a bar, a few rows and a button, in the app's colour.
QUrl writeCapture(const QTemporaryDir &dir, const QString &name, QSize size, QColor tint)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor("#F6F4EE"));
    QPainter painter(&image);
    // u is a hundredth of the width, so the drawing scales with it: at 393 wide u is 3.93 and the
    // bar is about 86 pixels tall. The button hangs from the bottom edge instead. At 1024 by 768 u
    // is 10.24, so the lower rows run off the image and the button covers part of the second row.
    const double u = size.width() / 100.0;
    painter.fillRect(QRectF(0, 0, size.width(), 22 * u), tint);
    for (int row = 0; row < 5; ++row) {
        const QRectF line(6 * u, (30 + row * 18) * u, 88 * u, 13 * u);
        painter.setBrush(Qt::white);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(line, 3 * u, 3 * u);
        painter.setBrush(tint.lighter(130));
        painter.drawEllipse(QRectF(line.left() + 3 * u, line.top() + 3 * u, 7 * u, 7 * u));
    }
    painter.setBrush(tint);
    painter.drawRoundedRect(QRectF(20 * u, size.height() - 30 * u, 60 * u, 14 * u), 7 * u, 7 * u);
    // The painter is still in scope here, so it is ended by hand before the image is saved.
    painter.end();
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return QUrl::fromLocalFile(path);
}

// The accent doubles as the second background colour, so the gradient runs from background to
// accent. There are always three captions, though steps has only two captures left when it asks
// for directions.
QJsonObject direction(const QString &name, const QString &layout, const QString &background, const QString &accent,
                      bool recommended)
{
    return {{"name", name},
            {"summary", "A " + name.toLower() + " set that leads with the counter and keeps every screen in view."},
            {"background", background},
            {"background2", accent},
            {"background_style", "gradient"},
            {"accent", accent},
            {"text_color", "#FFFFFF"},
            {"layout", layout},
            {"recommended", recommended},
            {"captions", QJsonArray{QJsonObject{{"headline", "Count every habit"}, {"subline", "One tap a day"}},
                                    QJsonObject{{"headline", "Keep your streak"}},
                                    QJsonObject{{"headline", "See the week"}}}}};
}

// Wraps a result in a 200 answer with a new job id each time.
ScriptedAnswer reply(const QJsonObject &result)
{
    const QJsonObject body{{"job_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"result", result}};
    return ScriptedAnswer::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

// index counts from 1, whereas the item names in the view count from 0. Flags other than readable
// are fixed to true.
QJsonObject check(int index, bool readable, const QJsonArray &issues = {})
{
    return {{"index", index}, {"readable", readable}, {"issues", issues}, {"real_ui_visible", true},
            {"claims_supported", true}, {"matches_pricing", true}, {"platform_correct", true}};
}

} // namespace

class TestStudioViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    // Lives as long as the test object, so each data row of steps writes its captures over those
    // of the row before.
    QTemporaryDir m_dir;

    // Needs the rig made by init.
    std::unique_ptr<QQuickView> show(QSize size, bool dark)
    {
        return StudioFixture::showInFrame(*m_rig, QStringLiteral("studio/CreateWithNobiFlow.qml"), size, dark);
    }

    // Gives null when the root has no flow property or it holds another type, which is why steps
    // verifies the result.
    static CreateWithNobiFlowModel *studioOf(QQuickView &view)
    {
        return view.rootObject()->property("flow").value<CreateWithNobiFlowModel *>();
    }

private Q_SLOTS:
    // Runs before each test function and each data row, so no row sees the state of another. A
    // failed check here skips the test itself.
    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
        AppModel *app = StudioFixture::signedInApp(*m_rig);
        QVERIFY(app);
        ProjectRecord *project = m_rig->openLinkedSample();
        // Needs the opened project, so it comes after openLinkedSample.
        setDevices(m_rig->store(), {DeviceFamily::iPhone, DeviceFamily::iPad}, project);
        app->setFlow(AssistantFlow::create);
    }
    // The views are locals of the tests and are already gone when the rig is released.
    void cleanup() { m_rig.reset(); }

    // Supplies the size, dark and suffix columns that steps fetches.
    void steps_data() { StudioFixture::frameRows(); }

    // Every step on the way from captures to the checked finals, against scripted replies.
    void steps()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        QFETCH(QString, suffix);
        auto view = show(size, dark);
        QVERIFY(view);
        CreateWithNobiFlowModel *studio = studioOf(*view);
        QVERIFY(studio);
        // Starting from an empty list closes the way on and makes a.png capture 0.
        studio->clearCaptures();
        // A disabled way on says why beside it.
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("continueButton"))->isEnabled());
        QVERIFY(ScreenRig::find(*view, QStringLiteral("continueReason")));
        QCOMPARE(ScreenRig::find(*view, QStringLiteral("continueReason"))->property("text").toString(),
                 studio->continueReason());
        // The order matters below: the landscape c.png is capture 2, and the first two differ in
        // tint so that a swap can be seen.
        studio->importFiles({writeCapture(m_dir, "a.png", {393, 852}, QColor("#3B5BDB")),
                             writeCapture(m_dir, "b.png", {393, 852}, QColor("#2B8A3E")),
                             writeCapture(m_dir, "c.png", {1024, 768}, QColor("#C2255C"))});
        // A landscape capture in a phone set: the warning names it and the way on is closed.
        QVERIFY(ScreenRig::find(*view, QStringLiteral("shapeWarning")));
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("continueButton"))->isEnabled());
        // The first capture has nothing before it to swap with.
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("moveEarlier0"))->isEnabled());
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "studio-captures-" + suffix + ".png");

        QVERIFY(ScreenRig::click(*view, QStringLiteral("removeCapture2")));
        (void)ScreenRig::settle(*view);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("moveLater0")));
        // After the move b.png comes first. Pixel (5, 5) lies inside its top bar, which is filled
        // with the plain tint, so the colour matches exactly.
        QCOMPARE(studio->captures().first().pixel(5, 5), QColor("#2B8A3E").rgb());
        (void)ScreenRig::settle(*view);
        // Two portrait captures remain, so the reason is gone and the button works.
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("continueReason")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("continueButton")));
        QCOMPARE(studio->step(), 1);
        studio->setAnswer(QStringLiteral("tone"), QStringLiteral("Calm, Bold"));
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("lookBackToDirections")));
        QVERIFY(ScreenRig::find(*view, QStringLiteral("mascotCard")));
        QVERIFY(ScreenRig::find(*view, QStringLiteral("examplesCard")));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "studio-look-" + suffix + ".png");

        // Despite its name, failNext takes any scripted answer, here a successful one. It must be
        // queued before requestDirections.
        m_rig->backend()->failNext(
            "POST", aiPath,
            reply({{"directions", QJsonArray{direction("Night", "classic", "#15142E", "#7048E8", false),
                                             direction("Sunrise", "hero_bleed", "#FF922B", "#F03E3E", true),
                                             direction("Mint", "big_type", "#0CA678", "#087F5B", false)}}}));
        // The button is below the fold of the long interview.
        QVERIFY(view->rootObject()->findChild<QQuickItem *>(QStringLiteral("directionsButton"))->isEnabled());
        studio->requestDirections();
        // The reply arrives through the event loop, so the step is polled until it changes.
        QTRY_COMPARE(studio->step(), 2);
        // Sunrise, at index 1, is the one marked recommended, so it is chosen without a click.
        QCOMPARE(studio->chosen(), 1);
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("roundPicker")));
        (void)ScreenRig::settle(*view);
        // Picks a direction other than the recommended one, so the last check of this test can
        // tell a kept choice from a reset one.
        QVERIFY(ScreenRig::click(*view, QStringLiteral("direction0")));
        QCOMPARE(studio->chosen(), 0);
        QVERIFY(ScreenRig::find(*view, QStringLiteral("shotEditor")));
        // The caption table shows the chosen direction's words.
        QCOMPARE(ScreenRig::find(*view, QStringLiteral("headline0"))->property("text").toString(), QStringLiteral("Count every habit"));
        QCOMPARE(ScreenRig::find(*view, QStringLiteral("subline0"))->property("text").toString(), QStringLiteral("One tap a day"));
        QCOMPARE(ScreenRig::find(*view, QStringLiteral("headline1"))->property("text").toString(), QStringLiteral("Keep your streak"));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "studio-directions-" + suffix + ".png");

        // A second reply for the same path, queued only after the first was used.
        m_rig->backend()->failNext(
            "POST", aiPath,
            reply({{"summary", "Both screenshots show the real app."},
                   {"checks", QJsonArray{check(1, true), check(2, false, {"The caption is hard to read"})}}}));
        QVERIFY(view->rootObject()->findChild<QQuickItem *>(QStringLiteral("renderButton"))->isEnabled());
        studio->renderFinals();
        QTRY_COMPARE(studio->step(), 3);
        // verdict1 shows the check with index 2, its issue prefixed with an exclamation mark.
        QCOMPARE(ScreenRig::find(*view, QStringLiteral("verdict1"))->property("text").toString(),
                 QStringLiteral("! The caption is hard to read"));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "studio-finals-" + suffix + ".png");

        // Back to the same round and choice.
        (void)ScreenRig::settle(*view);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("backToDirections")));
        QCOMPARE(studio->step(), 2);
        // Still 0 and not the recommended 1, so going back did not choose again.
        QCOMPARE(studio->chosen(), 0);
    }

    // A refusal shows its sentence under the step and leaves the step where it was.
    void errorUnderTheStep()
    {
        auto view = show(StudioFixture::frameFull, false);
        QVERIFY(view);
        CreateWithNobiFlowModel *studio = studioOf(*view);
        // Jumps to the questions step without importing captures.
        studio->setStep(1);
        m_rig->backend()->failNext("POST", aiPath, FakeBackend::aiError(502, QStringLiteral("provider_error")));
        studio->requestDirections();
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("studioError")));
        // The view shows the app's own sentence, not the provider_error code from the answer.
        QCOMPARE(ScreenRig::find(*view, QStringLiteral("studioError"))->property("text").toString(),
                 QStringLiteral("Nobi couldn't answer just now."));
        // Checked only once the error is visible; before that the step would be 1 whatever the
        // reply did.
        QCOMPARE(studio->step(), 1);
    }

    void closeEndsTheStudio()
    {
        auto view = show(StudioFixture::frameFull, false);
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("flowClose")));
        // init opened the create flow, so an empty name means the click closed it. QString()
        // equals any empty string, null or not.
        QCOMPARE(m_rig->app()->flowName(), QString());
    }
};

// Supplies main. The moc file is included after it because the Q_OBJECT class is defined in this
// source file, not in a header.
QTEST_MAIN(TestStudioViews)
#include "tst_studioviews.moc"
