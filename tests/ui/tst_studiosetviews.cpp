/*
 * Compares three studio views (editor, finished set, pictures) with stored images, then drives the
 * editor and the finished set by clicks and typing. Each test builds its own Studio, feeds a
 * direction in through receive, and hands the flow model and a view name to one stage QML file.
 * The golden test puts the model in its final state before the window opens, while the interaction
 * tests read the model back after each action.
 */
#include "StudioFixture.h"

#include "ShotComposition.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <cmath>

using namespace StudioFixture;

namespace {

QUrl stage()
{
    return QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/StudioSetStage.qml"));
}

QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden");
}

// A round mascot with a transparent surround.
QUrl writeMascot(const QTemporaryDir &dir)
{
    QImage image(160, 160, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so without this fill the area round the circle
    // would be arbitrary.
    image.fill(Qt::transparent);
    {
        // The inner block destroys the painter, which ends painting before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor("#FF7A59"));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(10, 10, 140, 140));
    }
    const QString path = dir.filePath("mascot.png");
    image.save(path, "PNG");
    return QUrl::fromLocalFile(path);
}

// Each caption carries different optional parts: the first a subline and a mascot side, the second
// its own layout and background, the third a badge. insert replaces the captions boldDirection may
// already hold.
QJsonObject captionedDirection()
{
    QJsonObject direction = boldDirection();
    direction.insert("captions", QJsonArray{
        QJsonObject{{"headline", "Count anything"}, {"highlight", "anything"}, {"subline", "Tap once per item"},
                    {"mascot", "left"}},
        QJsonObject{{"headline", "Track every shelf"}, {"highlight", "every"},
                    {"style", QJsonObject{{"layout", "tilted"}, {"background", "#112233"}}}},
        QJsonObject{{"headline", "Share the totals"}, {"badge", "7-day free trial"}}});
    return direction;
}

// The finals of the direction as the renderer draws them, with a check that flags one shot.
void renderFinals(Studio &studio)
{
    // A direction must already have been received, because value() has no fallback for an empty
    // one.
    const ShotDirection direction = studio.flow->direction().value();
    const ScreenshotTarget target = studio.flow->size();
    QList<StudioFinal> finals;
    for (int i = 0; i < studio.flow->captureCount(); ++i) {
        // The composition and the PNG share the target's size, so nothing is rescaled between
        // layout and output.
        const ShotComposition composition(direction, studio.flow->captures(), i, QSizeF(target.width, target.height));
        const RenderedPNG rendered = ShotComposition::renderPNG(composition, target.width, target.height).value();
        finals.append({rendered.png, rendered.image, i});
    }
    studio.flow->setFinals(finals);
    // All flags but readable stay true, so legibility is the only thing that differs between
    // shots.
    const auto check = [](qint64 index, bool readable, QStringList issues) {
        return ShotFinalResult::Check{.index = index, .realUIVisible = true, .claimsSupported = true,
                                      .matchesPricing = true, .readable = readable, .platformCorrect = true,
                                      .issues = issues};
    };
    // Check indexes count from 1 while finals carry i from 0, so index 3 flags the final with i =
    // 2.
    studio.flow->setChecks(ShotFinalResult{
        .summary = "Two shots read clearly; the third headline is small on a phone.",
        .checks = {check(1, true, {}), check(2, true, {}), check(3, false, {"The headline is small at phone size"})}});
    studio.flow->setStep(3);
}

} // namespace

class TestStudioSetViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Quick Controls reads the style when it first loads, so it is set before any window opens.
    // A fixed style keeps the platform's own look out of the goldens.
    void initTestCase() { qputenv("QT_QUICK_CONTROLS_STYLE", "Basic"); }

    void matchesGolden_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        // Three views, two schemes and two widths give 12 rows. The name, such as
        // studio-editor-dark-640.png, is both row tag and golden file name.
        for (const char *view : {"editor", "finished", "pictures"}) {
            for (const bool dark : {false, true}) {
                for (const int width : {1100, 640}) {
                    const QString name = QStringLiteral("studio-") + QLatin1String(view) +
                                         (dark ? QStringLiteral("-dark-") : QStringLiteral("-light-")) +
                                         QString::number(width) + QStringLiteral(".png");
                    QTest::newRow(qPrintable(name)) << QString::fromLatin1(view) << dark << width << name;
                }
            }
        }
    }

    void matchesGolden()
    {
        QFETCH(QString, view);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, name);

        Studio studio;
        QVERIFY(studio.open(3));
        // startImport says what the next importFiles call is for, so the two must stay in this
        // order.
        studio.flow->startImport(CreateWithNobiFlowModel::ImportTarget::mascot);
        studio.flow->importFiles({writeMascot(studio.dir)});
        QVERIFY(studio.receive({captionedDirection()}));
        // Shot 1 is the caption with its own layout and background, so the selected shot is one
        // that departs from the set.
        if (view == "finished")
            renderFinals(studio);
        else
            studio.flow->setSelectedShot(1);
        if (view == "pictures") {
            studio.flow->startImport(CreateWithNobiFlowModel::ImportTarget::references);
            // One portrait and one landscape picture, to show both shapes side by side.
            studio.flow->importFiles({writeImage(studio.dir, "r1.png", {1179, 2556}), writeImage(studio.dir, "r2.png", {1600, 1000})});
        }

        // The window is declared after studio and so destroyed first, while the flow it points to
        // still exists.
        auto window = studio.rig.show(stage(), {width, 900}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light,
                                      {{"flow", QVariant::fromValue(studio.flow.get())}, {"view", view}});
        QVERIFY(window);
        ScreenRig::settle(*window);
        // The content height is known only after the first settle. Rounding up keeps the last row
        // whole: 1234.2 becomes 1235.
        window->resize(width, int(std::ceil(window->rootObject()->property("contentHeight").toDouble())));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*window), goldenDir(), name);
    }

    // Clicks and typing reach the chosen direction.
    void editorTakesClicksAndTyping()
    {
        Studio studio;
        QVERIFY(studio.open(3));
        QVERIFY(studio.receive({captionedDirection()}));
        auto view = studio.rig.show(stage(), {1100, 900}, ScreenRig::Scheme::light,
                                    {{"flow", QVariant::fromValue(studio.flow.get())}, {"view", "editor"}});
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, "shot2"));
        QCOMPARE(studio.flow->selectedShot(), std::optional<int>(2));
        QVERIFY(ScreenRig::click(*view, "captionRow2"));
        // Shot 2 was already selected, so clicking its caption row clears the selection.
        QVERIFY(!studio.flow->selectedShot());
        QVERIFY(ScreenRig::click(*view, "segment1"));
        QCOMPARE(studio.flow->selectedShot(), std::optional<int>(1));
        QVERIFY(ScreenRig::type(*view, "badge1", "Free"));
        QCOMPARE(studio.flow->direction()->captions.at(1).badge, QStringLiteral("Free"));
        QVERIFY(ScreenRig::find(*view, "resetShot"));
        QVERIFY(ScreenRig::click(*view, "restoreOriginal"));
        // The typed badge is gone: the direction equals the first one of the first round again,
        // which the edit had left as received.
        QCOMPARE(studio.flow->direction().value(), studio.flow->generated().at(0).at(0));
    }

    void finishedSetGoesBack()
    {
        Studio studio;
        QVERIFY(studio.open(1));
        QVERIFY(studio.receive({captionedDirection()}));
        auto view = studio.rig.show(stage(), {1100, 900}, ScreenRig::Scheme::light,
                                    {{"flow", QVariant::fromValue(studio.flow.get())}, {"view", "finished"}});
        QVERIFY(view);
        // Step 3 is set directly, without finals, since only the way back to step 2 is tested.
        studio.flow->setStep(3);
        QVERIFY(ScreenRig::click(*view, "backToDirections"));
        QCOMPARE(studio.flow->step(), 2);
    }
};

QTEST_MAIN(TestStudioSetViews)
#include "tst_studiosetviews.moc"
