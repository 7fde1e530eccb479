/*
 * Checks the two models behind the studio's last steps, ShotEditorModel and FinishedSetModel,
 * through their public calls and without any QML. A test typically opens a Studio from the fixture
 * with a number of captures, hands its flow to a model, and then compares what the model shows
 * with what the flow, the project or the disk holds. The flow is the shared state: models read
 * from it and write to it, so setFlow has to come before any other use. A direction must be
 * received before edits take effect, and finals must be set before a set can be saved or exported.
 */
#include "StudioFixture.h"

#include "studio/FinishedSetModel.h"
#include "studio/ShotEditorModel.h"

#include "ImportedListing.h"
#include "ModelContext.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace StudioFixture;

namespace {

// A value of the chosen direction by a path through its JSON ("captions/2/style/accent").
QString valueAt(const ShotDirection &direction, const QString &path)
{
    // Walks the JSON one step at a time. "captions/1/style/layout" reads the object key
    // "captions", then array entry 1, then two more keys. A missing key or an index past the end
    // yields an undefined value, and the steps after it stay undefined, so a path may safely run
    // past what exists.
    QJsonValue value = direction.toJson();
    for (const QString &step : path.split(QLatin1Char('/'))) {
        // A step that parses as an integer is taken as an array index, so an object key made of
        // digits cannot be reached this way.
        bool number = false;
        const int index = step.toInt(&number);
        value = number ? value.toArray().at(index) : value.toObject().value(step);
    }
    // Keeps a key that is missing apart from one that holds an empty string; the table relies on
    // the difference for styles that must not be written at all.
    if (value.isUndefined())
        return QStringLiteral("<absent>");
    // Going through QVariant turns booleans into "true" and "false", which lets the rows compare
    // flags as text.
    return value.toVariant().toString();
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one from the slot of the same name ending
// in _data, if there is one. The tests keep their objects local, so none depends on what an
// earlier one left behind.
class TestStudioSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the first test, because the style variable has to be in place before Qt Quick
    // Controls chooses its style.
    void initTestCase() { qputenv("QT_QUICK_CONTROLS_STYLE", "Basic"); }

    // --- shot editor ---------------------------------------------------------------------------------

    // Each control writes the chosen direction: for all shots the direction's field (and no shot
    // overrides it any more), for one shot that shot's own style, padding the captions up to it.
    void editsChangeTheDirection_data()
    {
        // -1 stands for all shots; other values are zero-based, while the labels count from 1.
        // Shot 2 in this column is therefore "3 · own style" in the strip.
        QTest::addColumn<int>("shot");
        // Picks the setter in the test below. Caption texts carry their own index after a colon:
        // "headline:4" writes the headline of the fifth caption, whatever shot is selected.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        // The path ends at the first "=", and the rest is the value. "captions/2/headline=" thus
        // asks for a headline that is present but empty, unlike "<absent>".
        QTest::addColumn<QStringList>("expected"); // "path=value"
        // The whole strip after the edit, one entry for each of the six captures.
        QTest::addColumn<QStringList>("labels");

        // An edit for all shots clears only the field it sets from the shots' own styles. Shot 2
        // comes with its own layout and base colour, and both survive a change of background
        // style.
        QTest::newRow("all shots' background keeps shot 2's own layout and base")
            << -1 << "backgroundStyle" << "gradient"
            << QStringList{"background_style=gradient", "captions/1/style/background_style=<absent>",
                           "captions/1/style/layout=tilted", "captions/1/style/background=#112233"}
            << QStringList{"1", "2 · own style", "3", "4", "5", "6"};
        // The colour name is parsed by QColor and stored as "#FF0000". Shot 2 loses its base but
        // still has its own layout, so its label does not change.
        QTest::newRow("all shots' base drops shot 2's own base")
            << -1 << "base" << "red"
            << QStringList{"background=#FF0000", "captions/1/style/background=<absent>", "captions/1/style/layout=tilted"}
            << QStringList{"1", "2 · own style", "3", "4", "5", "6"};
        // Only the layout goes from shot 2's style. Its own base colour #112233 remains, which is
        // why the strip still marks it as having its own style.
        QTest::newRow("all shots' layout leaves shot 2 without a style of its own")
            << -1 << "layout" << "big_type"
            << QStringList{"layout=big_type", "captions/1/style/layout=<absent>", "captions/1/style/background=#112233"}
            << QStringList{"1", "2 · own style", "3", "4", "5", "6"};
        // The received direction has two captions, so an edit to index 2 appends a third with an
        // empty headline and just the accent in its style. The direction's own accent stays as it
        // was.
        QTest::newRow("shot 3's accent pads an empty caption 3")
            << 2 << "accent" << "#8040FF"
            << QStringList{"accent=#FFB000", "captions/2/style/accent=#8040FF", "captions/2/headline=",
                           "captions/2/style/layout=<absent>"}
            << QStringList{"1", "2 · own style", "3 · own style", "4", "5", "6"};
        // Index 5 needs six captions, so four are appended to the two that exist. The ones in
        // between carry no style and get no "own style" label.
        QTest::newRow("shot 6's layout appends captions 3 to 6")
            << 5 << "layout" << "zoom"
            << QStringList{"captions/5/style/layout=zoom", "captions/4/style/layout=<absent>", "layout=classic"}
            << QStringList{"1", "2 · own style", "3", "4", "5", "6 · own style"};
        // An override counts by being stored, not by being different: "classic" equals the shared
        // layout and still marks shot 1.
        QTest::newRow("shot 1 picking the direction's own value still stores it")
            << 0 << "layout" << "classic"
            << QStringList{"captions/0/style/layout=classic"}
            << QStringList{"1 · own style", "2 · own style", "3", "4", "5", "6"};
        // The frame picker stands for two fields. "none" only clears the device_frame flag, and
        // the colour beside it is left alone.
        QTest::newRow("no frame keeps the frame colour")
            << -1 << "frame" << "none" << QStringList{"device_frame=false", "frame_color=titanium"}
            << QStringList{"1", "2 · own style", "3", "4", "5", "6"};
        // The reverse case writes both fields to the shot's style, while the shared frame colour
        // remains titanium.
        QTest::newRow("a frame colour for shot 1 turns its frame on")
            << 0 << "frame" << "white"
            << QStringList{"captions/0/style/device_frame=true", "captions/0/style/frame_color=white",
                           "frame_color=titanium"}
            << QStringList{"1 · own style", "2 · own style", "3", "4", "5", "6"};
        QTest::newRow("ALL CAPS for shot 2")
            << 1 << "uppercase" << "true" << QStringList{"captions/1/style/uppercase=true", "uppercase=false"}
            << QStringList{"1", "2 · own style", "3", "4", "5", "6"};
        // "hero" is the exception among the places: set for all shots, it goes to caption 1 and
        // leaves caption 2 empty, where any copy would put the hero on every shot.
        QTest::newRow("the hero mascot for all shots stands on shot 1 only")
            << -1 << "mascot" << "hero" << QStringList{"captions/0/mascot=hero", "captions/1/mascot="}
            << QStringList{"1", "2 · own style", "3", "4", "5", "6"};
        QTest::newRow("a mascot place for all shots goes on every caption")
            << -1 << "mascot" << "right" << QStringList{"captions/0/mascot=right", "captions/1/mascot=right"}
            << QStringList{"1", "2 · own style", "3", "4", "5", "6"};
        // The mascot belongs to the caption rather than to its style, so shot 4 gets no "own
        // style" label. The padding caption 3 has an empty mascot and does not take over "left"
        // from caption 1.
        QTest::newRow("a mascot place for shot 4 pads captions")
            << 3 << "mascot" << "peek" << QStringList{"captions/3/mascot=peek", "captions/2/mascot=", "captions/0/mascot=left"}
            << QStringList{"1", "2 · own style", "3", "4", "5", "6"};
        // With nothing selected, the index in the control name decides. Captions 3 to 5 are
        // created, only the last with text, and existing words such as "Track it" are untouched.
        QTest::newRow("a headline for capture 5 creates captions 3 and 4")
            << -1 << "headline:4" << "Scan a shelf"
            << QStringList{"captions/4/headline=Scan a shelf", "captions/3/headline=", "captions/2/headline=",
                           "captions/1/headline=Track it"}
            << QStringList{"1", "2 · own style", "3", "4", "5", "6"};
        QTest::newRow("a badge for shot 1")
            << -1 << "badge:0" << "7-day free trial" << QStringList{"captions/0/badge=7-day free trial"}
            << QStringList{"1", "2 · own style", "3", "4", "5", "6"};
    }

    void editsChangeTheDirection()
    {
        QFETCH(int, shot);
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, labels);

        Studio studio;
        // Six captures against two captions in the direction, so that edits to shots 3 to 6 have
        // to pad.
        QVERIFY(studio.open(6));
        QVERIFY(studio.receive({boldDirection()}));
        ShotEditorModel editor;
        editor.setFlow(studio.flow.get());
        editor.setSelectedShot(shot);
        // The editor keeps no selection of its own that could drift: its -1 is an empty optional
        // in the flow.
        QCOMPARE(studio.flow->selectedShot(), shot < 0 ? std::nullopt : std::optional<int>(shot));

        // Created after the selection is made, so that a signal caused by selecting cannot pass
        // for one caused by the edit.
        QSignalSpy changes(&editor, &ShotEditorModel::editorChanged);
        // A control name that matches no branch edits nothing, and the check on the spy then fails
        // the row instead of letting it pass unnoticed.
        if (control == "layout")
            editor.setLayout(value);
        else if (control == "backgroundStyle")
            editor.setBackgroundStyle(value);
        else if (control == "frame")
            editor.setFrame(value);
        else if (control == "uppercase")
            editor.setUppercase(value == "true");
        else if (control == "base")
            editor.setBaseColour(QColor(value));
        else if (control == "accent")
            editor.setAccentColour(QColor(value));
        else if (control == "mascot")
            editor.setMascotPosition(value);
        else if (control.contains(':'))
            editor.setCaptionText(control.section(':', 1).toInt(), control.section(':', 0, 0), value);
        // Asks for at least one signal, not exactly one, so a control may write several fields and
        // notify for each.
        QVERIFY(!changes.isEmpty());

        const ShotDirection edited = studio.flow->direction().value();
        // Splits at the first "=" only, so a value may itself contain that sign.
        for (const QString &expectation : expected)
            QCOMPARE(valueAt(edited, expectation.section('=', 0, 0)), expectation.section('=', 1));
        QCOMPARE(editor.stripLabels(), labels);
        // Nobi's copy is never edited, so the whole direction can go back to it.
        QCOMPARE(studio.flow->generated().at(0).at(0).layout, QStringLiteral("classic"));
        QVERIFY(editor.canRestore());
        editor.restoreOriginal();
        // Compares whole directions, so padding captions and overrides left over from the edit
        // would show up here too.
        QCOMPARE(studio.flow->direction().value(), studio.flow->generated().at(0).at(0));
        QVERIFY(!editor.canRestore());
    }

    // What the controls show: the direction's values for all shots, a shot's effective ones when
    // selected, and the fallbacks without a direction (where edits change nothing).
    void controlsReadTheSelection()
    {
        Studio studio;
        QVERIFY(studio.open(4));
        ShotEditorModel editor;
        editor.setFlow(studio.flow.get());
        // The flow is open but has received no direction yet, so the next values are the editor's
        // fallbacks.
        QVERIFY(!editor.hasDirection());
        QCOMPARE(editor.layout(), QStringLiteral("hero_bleed"));
        QCOMPARE(editor.frame(), QStringLiteral("black"));
        QCOMPARE(editor.baseText(), QStringLiteral("#FFFFFF"));
        QCOMPARE(editor.textColour(), QColor(Qt::white));
        // Without a direction there is no caption to write to; the text is dropped, and reading it
        // back gives an empty string.
        editor.setCaptionText(0, "headline", "Lost");
        QCOMPARE(editor.captionText(0, "headline"), QString());

        // The editor was attached earlier and is not attached again: its getters must pick up the
        // new direction from the flow.
        QVERIFY(studio.receive({boldDirection()}));
        QCOMPARE(editor.layout(), QStringLiteral("classic"));
        QCOMPARE(editor.baseText(), QStringLiteral("#101820"));
        QCOMPARE(editor.frame(), QStringLiteral("titanium"));
        QCOMPARE(editor.mascotPosition(), QStringLiteral("left"));
        editor.toggleSelectedShot(1);
        QCOMPARE(editor.layout(), QStringLiteral("tilted"));
        QCOMPARE(editor.baseColour(), QColor("#112233"));
        // Shot 2 has a caption whose mascot is empty, and that empty value is the answer. It does
        // not fall back to "left" as a shot without a caption does below.
        QCOMPARE(editor.mascotPosition(), QString());
        // A shot without a caption shows the values for all shots.
        editor.toggleSelectedShot(3);
        QCOMPARE(editor.layout(), QStringLiteral("classic"));
        QCOMPARE(editor.mascotPosition(), QStringLiteral("left"));
        // Clicking the selected shot again returns to all shots.
        editor.toggleSelectedShot(3);
        QCOMPARE(editor.selectedShot(), -1);
        // Caption texts are read by index, so they are available while all shots are selected.
        QCOMPARE(editor.captionText(1, "headline"), QStringLiteral("Track it"));
    }

    // The pickers' entries follow the platform and the selection.
    void pickerEntries()
    {
        Studio studio;
        // Five captures are one more than the segmented picker takes, and the second device family
        // is there for the switch to iPad below.
        QVERIFY(studio.open(5, {DeviceFamily::iPhone, DeviceFamily::iPad}));
        QVERIFY(studio.receive({boldDirection()}));
        ShotEditorModel editor;
        editor.setFlow(studio.flow.get());
        const auto labels = [](const QList<ShotOption> &options) {
            QStringList out;
            for (const ShotOption &option : options)
                out.append(option.label);
            return out;
        };
        // Five layouts are common to every selection. The sixth depends on it: the poster spans
        // the whole set and is offered for all shots only.
        QCOMPARE(labels(editor.layoutOptions()),
                 (QStringList{"Phone bleeds off edge", "Tilted", "Zoomed UI", "Big type", "Whole phone",
                              "Poster: one design across all shots"}));
        QCOMPARE(labels(editor.frameOptions()), (QStringList{"Black", "Titanium", "White", "No frame"}));
        QVERIFY(editor.shotPickerIsMenu());
        editor.setSelectedShot(0);
        // Skips the five common layouts. A single shot gets the two that reach into the next shot
        // in place of the poster.
        QCOMPARE(labels(editor.layoutOptions()).mid(5),
                 (QStringList{"One phone split with next shot", "Spread: two phones + message across next shot"}));
        // The last shot has no next one to pair with.
        editor.setSelectedShot(4);
        QCOMPARE(editor.layoutOptions().size(), 5);

        // Index 1 is the iPad, from the order of the families passed to open. The same editor now
        // has to word its entries for that device.
        studio.flow->setDeviceIndex(1);
        QCOMPARE(editor.layoutOptions().first().label, QStringLiteral("IPad bleeds off edge"));
        QCOMPARE(labels(editor.frameOptions()), (QStringList{"Space Black", "Silver", "White", "No frame"}));
        QCOMPARE(labels(editor.mascotOptions()),
                 (QStringList{"None", "Left of iPad", "Right of iPad", "Peeking over", "Hero (instead of iPad)"}));

        // One capture offers no poster; four make a segmented picker at most 328 points wide.
        studio.flow->removeCapture(4);
        QCOMPARE(editor.shotPickerWidth(), 328);
        QVERIFY(!editor.shotPickerIsMenu());
        while (studio.flow->captureCount() > 1)
            studio.flow->removeCapture(0);
        // The poster is offered for all shots only, so the selection has to be cleared for this
        // check to mean anything: with several captures the list would have six entries here.
        editor.setSelectedShot(-1);
        QCOMPARE(editor.layoutOptions().size(), 5);
    }

    // Resetting one shot brings back Nobi's words, mascot and style of that shot only; the
    // direction's reset also brings back the decor seed.
    void resetsGoBackToNobisVersion()
    {
        Studio studio;
        QVERIFY(studio.open(3));
        QVERIFY(studio.receive({boldDirection()}));
        ShotEditorModel editor;
        editor.setFlow(studio.flow.get());
        // A copy of the generated direction, kept for comparing after the edits.
        const ShotDirection nobi = studio.flow->generated().at(0).at(0);

        // The decor seed belongs to the direction as a whole. Shuffling makes the direction
        // restorable but offers no reset for a shot, neither now nor once shot 2 is selected.
        editor.shuffleDecor();
        QVERIFY(studio.flow->direction()->decorSeed != nobi.decorSeed);
        QVERIFY(editor.canRestore());
        QCOMPARE(editor.resetShotTitle(), QString());

        editor.setSelectedShot(1);
        QCOMPARE(editor.resetShotTitle(), QString());
        // Font and mascot go to the selected shot, the headline to the index given. Shot 2 ends up
        // with changes in its style, its words and its mascot, the three things a reset must undo.
        editor.setFont("serif");
        editor.setCaptionText(1, "headline", "Mine");
        editor.setMascotPosition("peek");
        editor.setSelectedShot(0);
        // A change to another shot, there to prove that resetting shot 2 leaves it alone.
        editor.setCaptionText(0, "subline", "Kept");
        editor.setSelectedShot(1);
        QCOMPARE(editor.resetShotTitle(), QStringLiteral("Reset shot 2 to Nobi's"));
        editor.resetShot();
        // Compares the complete caption, so words, mascot and style are covered at once.
        QCOMPARE(studio.flow->direction()->captions.at(1), nobi.captions.at(1));
        QCOMPARE(studio.flow->direction()->captions.at(0).subline, QStringLiteral("Kept"));
        // An empty title means there is nothing to reset. The shuffled seed and shot 1's subline
        // still differ, but they do not belong to this shot.
        QCOMPARE(editor.resetShotTitle(), QString());

        // A shot Nobi wrote no caption for loses its own style again, and the caption added for it
        // goes, so the reset does what it says and disappears.
        editor.setSelectedShot(2);
        // The direction has two captions, so this edit to index 2 appends a third one just to hold
        // the decor.
        editor.setDecor("dots");
        QCOMPARE(studio.flow->direction()->captions.size(), 3);
        QCOMPARE(editor.resetShotTitle(), QStringLiteral("Reset shot 3 to Nobi's"));
        editor.resetShot();
        QCOMPARE(studio.flow->direction()->captions.size(), 2);
        QCOMPARE(editor.resetShotTitle(), QString());
        // With its caption gone, the shot shows the direction's decor again.
        QCOMPARE(editor.decor(), nobi.decor);

        // Undoes what the resets left: the shuffled seed and the subline of shot 1.
        editor.restoreOriginal();
        QCOMPARE(studio.flow->direction().value(), nobi);
    }

    // The second shot of a span pair names the shot it pairs with; a span on the last shot forms none.
    void spanPairsInTheStrip()
    {
        Studio studio;
        QVERIFY(studio.open(3));
        QVERIFY(studio.receive({boldDirection()}));
        ShotEditorModel editor;
        editor.setFlow(studio.flow.get());
        editor.setSelectedShot(0);
        editor.setLayout("span");
        // Index 2 is the last of three shots, so this span has no next shot to pair with.
        editor.setSelectedShot(2);
        editor.setLayout("span");
        // The pairing wins over "own style" in the label: shot 2 has a style of its own from the
        // received direction, yet it shows its partner. Shot 3 keeps its unpaired span as an
        // ordinary override.
        QCOMPARE(editor.stripLabels(), (QStringList{"1 · own style", "2 · pairs with 1", "3 · own style"}));
        QCOMPARE(editor.stripSpacing(), 10);
        editor.setSelectedShot(-1);
        // A poster runs across all shots, and the strip moves the thumbnails closer together for
        // it, from 10 to 2.
        editor.setLayout("poster");
        QCOMPARE(editor.stripSpacing(), 2);
        // The 1320×2868 screenshot scaled to a height of 320 is 1320 × 320 / 2868 ≈ 147.3 wide,
        // hence 147. The image below has twice that size in each direction.
        QCOMPARE(editor.thumbnailSize(), QSize(147, 320));
        const QImage shot = editor.shotImage(0);
        QCOMPARE(shot.size(), QSize(294, 640));
    }

    void hexString_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("text");
        QTest::newRow("pure red") << QColor(Qt::red) << "#FF0000";
        // 0.5 × 255 = 127.5 becomes 128, or 80 in hex, and 0.25 × 255 = 63.75 becomes 64, or 40.
        // Cutting off the fraction would give 7F and 3F.
        QTest::newRow("halves round up") << QColor::fromRgbF(0.5f, 0.25f, 1.0f) << "#8040FF";
        QTest::newRow("opacity dropped") << QColor(16, 32, 48, 10) << "#102030";
        QTest::newRow("other colour models in sRGB") << QColor::fromHsv(120, 255, 255) << "#00FF00";
        // A default-constructed QColor is invalid and its channels read as black, so white has to
        // come from a check for validity.
        QTest::newRow("no colour is white") << QColor() << "#FFFFFF";
    }

    void hexString()
    {
        QFETCH(QColor, colour);
        QFETCH(QString, text);
        QCOMPARE(ShotEditorModel::hexString(colour), text);
    }

    // The look step's pictures: the mascot and up to three examples.
    void mascotAndExamples()
    {
        // A bare flow is enough here: pictures for the look step need neither a project nor
        // captures.
        CreateWithNobiFlowModel flow;
        ShotEditorModel editor;
        editor.setFlow(&flow);
        QTemporaryDir dir;
        QCOMPARE(editor.addExamplesTitle(), QStringLiteral("Add examples…"));
        // Asking for examples imports nothing yet. It records the target and marks the flow as
        // importing, and the files given to importFiles later go to that target.
        editor.addExamples();
        QCOMPARE(flow.importTarget(), CreateWithNobiFlowModel::ImportTarget::references);
        QVERIFY(flow.importing());
        flow.importFiles({writeImage(dir, "a.png", {300, 600})});
        QCOMPARE(editor.addExamplesTitle(), QStringLiteral("Add more…"));
        // One example is present and three more arrive, so only b and c fit and d is dropped. The
        // target is still the examples from the first request.
        flow.importFiles({writeImage(dir, "b.png", {300, 600}), writeImage(dir, "c.png", {300, 650}),
                          writeImage(dir, "d.png", {300, 700})});
        QCOMPARE(editor.referenceCount(), 3);
        QCOMPARE(editor.addExamplesTitle(), QString());
        // The heights tell the pictures apart. After b (600) is removed, c (650) moves down to
        // index 1.
        editor.removeReference(1);
        QCOMPARE(editor.referenceImage(1).height(), 650);

        QVERIFY(!editor.hasMascot());
        editor.addMascot();
        QCOMPARE(flow.importTarget(), CreateWithNobiFlowModel::ImportTarget::mascot);
        // The same call as for the examples; only the target set by addMascot sends this file
        // elsewhere.
        flow.importFiles({writeImage(dir, "m.png", {64, 64})});
        QVERIFY(editor.hasMascot());
        editor.removeMascot();
        QVERIFY(!editor.hasMascot());
        QVERIFY(editor.mascotImage().isNull());
    }

    // --- finished set --------------------------------------------------------------------------------

    // The title, the summary and each shot's verdict from the check.
    void checkView()
    {
        Studio studio;
        QVERIFY(studio.open(3));
        FinishedSetModel set;
        set.setFlow(studio.flow.get());
        // Without finals there is nothing to use, whatever the check would say.
        QVERIFY(!set.canUse());
        QCOMPARE(set.title(), QStringLiteral("Review the check, then use the set."));
        studio.flow->setFinals({final(Qt::red, 0), final(Qt::green, 1), final(Qt::blue, 2)});
        QVERIFY(set.canUse());
        QCOMPARE(set.exportMessage(), QStringLiteral("Choose a folder for 3 screenshots (1320×2868 PNG)"));
        QCOMPARE(set.sizeLine(), QStringLiteral("1320×2868 · opaque PNG · iPhone 6.9″. Replaces the iPhone 6.9″ "
                                                "screenshots in ") + studio.project->primaryLocale() +
                                     QStringLiteral("; ones already on the App Store are removed only when you apply."));

        // A result without a single warning gives the "passed" title, and the summary is shown as
        // it came.
        studio.flow->setChecks(ShotFinalResult{.summary = "Looks right.", .checks = {}});
        QCOMPARE(set.title(), QStringLiteral("Your set passed the visual check."));
        QCOMPARE(set.summary(), QStringLiteral("Looks right."));

        // Fills the fields these cases do not vary with passing values, so a warning can only come
        // from readability or the issues.
        const auto check = [](qint64 index, bool readable, QStringList issues) {
            return ShotFinalResult::Check{.index = index, .realUIVisible = true, .claimsSupported = true,
                                          .matchesPricing = true, .readable = readable, .platformCorrect = true,
                                          .issues = issues};
        };
        // Check indexes count from 1, and there are three finals. Index 0 and index 4 match no
        // shot and are ignored, 1 is the first shot, and 2 appears twice, where the first entry
        // wins. Index 3 fails without naming an issue and gets the general wording.
        studio.flow->setChecks(ShotFinalResult{
            .summary = "One shot is hard to read.",
            .checks = {check(0, false, {"Out of range"}), check(1, true, {}), check(2, false, {"Text too small", "Low contrast"}),
                       check(2, true, {}), check(3, false, {}), check(4, false, {"Past the end"})}});
        QCOMPARE(set.title(), QStringLiteral("Review the check, then use the set."));
        QCOMPARE(set.summary(), QStringLiteral("One shot is hard to read. Warnings are advice, not App Review's verdict: "
                                               "you can still use the set."));
        const QList<FinishedShot> shots = set.shots();
        QCOMPARE(shots.size(), 3);
        QCOMPARE(shots.at(0).verdict, QStringLiteral("✓ passes"));
        // The verdict has room for the first issue only; the help text lists them all, one per
        // line.
        QCOMPARE(shots.at(1).verdict, QStringLiteral("! Text too small"));
        QCOMPARE(shots.at(1).help, QStringLiteral("Text too small\nLow contrast"));
        QCOMPARE(shots.at(2).verdict, QStringLiteral("! Worth a second look"));
        QCOMPARE(qRound(shots.at(0).shownWidth), 147);
        // The check is advice: the set can still be used.
        QVERIFY(set.canUse());

        set.backToDirections();
        // Going back changes the step but keeps the finals, so the set is still there afterwards.
        QCOMPARE(studio.flow->step(), 2);
        QCOMPARE(studio.flow->finals().size(), 3);
    }

    // The product names that lead the final check's pricing lines, in import order.
    void pricingNamesTheImportedProducts()
    {
        Studio studio;
        QVERIFY(studio.open(1));
        // Without an app the answer is an empty list.
        QCOMPARE(CreateWithNobiFlowModel::finalCheckPricing(nullptr), QStringList());
        const ImportedListing::CommerceItem pro{.id = "1", .name = "Pro Monthly", .productID = "pro.monthly",
                                                .kind = "subscription", .state = "APPROVED", .period = "P1M"};
        const ImportedListing::CommerceItem tip{.id = "2", .name = "Tip Jar", .productID = "tip", .kind = "consumable",
                                                .state = "APPROVED", .period = std::nullopt};
        // The project keeps the products as a JSON array, and its order is the order of the names.
        // Both kinds are listed, with or without a period.
        studio.project->setCommerceData(QJsonDocument(QJsonArray{pro.toJson(), tip.toJson()}).toJson(QJsonDocument::Compact));
        QCOMPARE(CreateWithNobiFlowModel::finalCheckPricing(studio.app), (QStringList{"Pro Monthly", "Tip Jar"}));
    }

    // Saving replaces the primary locale's set of the target's display type: the local shots go,
    // the App Store Connect ones are marked for removal behind the new ones, other sets stay; the
    // studio closes and opens Screenshots (draft) or Preview and apply (upload).
    void saveReplacesTheSet_data()
    {
        QTest::addColumn<FinishedSetModel::SaveMode>("mode");
        QTest::addColumn<Screen>("opens");
        QTest::newRow("draft") << FinishedSetModel::SaveMode::draft << Screen::screenshots;
        QTest::newRow("upload") << FinishedSetModel::SaveMode::upload << Screen::preview;
    }

    void saveReplacesTheSet()
    {
        QFETCH(FinishedSetModel::SaveMode, mode);
        QFETCH(Screen, opens);

        Studio studio;
        QVERIFY(studio.open(5));
        const QString primary = studio.project->primaryLocale();
        const QString type = studio.flow->size().displayType;
        // Clears whatever the fixture put in, so that only the records added below are counted at
        // the end.
        for (ScreenshotRecord *shot : studio.project->screenshots())
            studio.rig.store().context()->deleteRecord(shot);
        // An App Store Connect id marks a shot as already uploaded, and no id marks it as local.
        // The order is part of the file name, so a record can be recognised after the save.
        const auto add = [&](std::optional<QString> ascID, const QString &locale, const QString &displayType, int order) {
            auto *record = new ScreenshotRecord(ascID, locale, displayType, order, 1320, 2868,
                                                QStringLiteral("old-%1.png").arg(order), std::nullopt);
            studio.project->appendScreenshot(record);
        };
        // Two local shots, three uploaded ones, and two outside the set: one differs in locale,
        // the other in display type.
        add(std::nullopt, primary, type, 0);
        add(std::nullopt, primary, type, 1);
        for (int i = 2; i < 5; ++i)
            add(QStringLiteral("asc-%1").arg(i), primary, type, i);
        add(std::nullopt, QStringLiteral("fr-FR"), type, 0);
        add(std::nullopt, primary, QStringLiteral("APP_IPHONE_65"), 0);
        studio.rig.store().save();

        // Starts on a screen that neither mode ends on, so the check on the screen proves that
        // saving navigated.
        studio.app->navigate(Screen::listing);
        studio.app->setFlow(AssistantFlow::create);
        studio.flow->setStep(3);
        studio.flow->setFinals({final(Qt::red, 0), final(Qt::green, 1), final(Qt::blue, 2), final(Qt::cyan, 3), final(Qt::yellow, 4)});
        // A message from an earlier attempt, which a successful save has to clear.
        studio.flow->setSaveError(QStringLiteral("An earlier failure"));
        QTemporaryDir scratch;
        FinishedSetModel set;
        // Set before saving, so that the folder checked for leftovers at the end is the one the
        // save wrote to.
        set.setScratchRoot(scratch.path());
        set.setFlow(studio.flow.get());
        set.saveFinals(mode);

        QCOMPARE(set.saveError(), QString());
        QVERIFY(!studio.app->flow());
        QCOMPARE(studio.app->screen(), opens);
        QList<ScreenshotRecord *> inSet;
        int elsewhere = 0;
        for (ScreenshotRecord *shot : studio.project->screenshots()) {
            if (shot->localeCode() == primary && shot->displayType() == type)
                inSet.append(shot);
            else
                ++elsewhere;
        }
        QCOMPARE(elsewhere, 2);
        // Sorts by the stored order instead of trusting the sequence in which the project returns
        // its records.
        std::sort(inSet.begin(), inSet.end(), [](auto *a, auto *b) { return a->order() < b->order(); });
        QStringList order;
        for (ScreenshotRecord *shot : inSet)
            order.append(shot->fileName().value_or(QString()) + (shot->removeOnApply() ? "×" : ""));
        // The two local shots, old-0 and old-1, are deleted. The five new ones come first, and the
        // uploaded shots follow with "×", still present but marked for removal on apply.
        QCOMPARE(order, (QStringList{"nobi-1.png", "nobi-2.png", "nobi-3.png", "nobi-4.png", "nobi-5.png",
                                     "old-2.png×", "old-3.png×", "old-4.png×"}));
        // The files written on the way are gone.
        QVERIFY(QDir(scratch.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    // Finals that cannot be written leave the set as it was and keep the studio open saying so.
    void saveWithAFailingWriteKeepsTheSet()
    {
        Studio studio;
        QVERIFY(studio.open(2));
        const QString primary = studio.project->primaryLocale();
        const QString type = studio.flow->size().displayType;
        // Names the shots in the set, with "×" for those marked for removal. Comparing two such
        // lists shows a shot that was added, deleted or marked, and sorting makes the sequence
        // irrelevant.
        const auto setOf = [&] {
            QStringList names;
            for (ScreenshotRecord *shot : studio.project->screenshots()) {
                if (shot->localeCode() == primary && shot->displayType() == type)
                    names.append(shot->fileName().value_or(QString()) + (shot->removeOnApply() ? "×" : ""));
            }
            names.sort();
            return names;
        };
        // One local and one uploaded shot, because a successful save would delete the first and
        // mark the second.
        studio.project->appendScreenshot(new ScreenshotRecord(std::nullopt, primary, type, 0, 1320, 2868,
                                                              QStringLiteral("mine.png"), std::nullopt));
        studio.project->appendScreenshot(new ScreenshotRecord(QStringLiteral("asc-1"), primary, type, 1, 1320, 2868,
                                                              QStringLiteral("live.png"), std::nullopt));
        studio.rig.store().save();
        const QStringList before = setOf();
        const Screen shown = studio.app->screen();

        studio.app->setFlow(AssistantFlow::create);
        studio.flow->setStep(3);
        studio.flow->setFinals({final(Qt::red, 0), final(Qt::green, 1)});
        // A file where the folder should go: no final can be written.
        QTemporaryDir scratch;
        // Opening for writing creates an empty file. A directory cannot be made at or below the
        // path of a plain file, so every write fails.
        QFile blocker(scratch.filePath("root"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FinishedSetModel set;
        set.setScratchRoot(blocker.fileName());
        set.setFlow(studio.flow.get());
        // Counts the notifications: the failure has to be announced once.
        QSignalSpy errors(&set, &FinishedSetModel::saveErrorChanged);
        set.saveFinals(FinishedSetModel::SaveMode::upload);

        QCOMPARE(set.saveError(), QStringLiteral("2 of 2 screenshots couldn't be written, so nothing was saved and "
                                                 "your screenshots are as they were."));
        QCOMPARE(errors.size(), 1);
        // All or nothing: the old shots are neither deleted nor marked when the new ones could not
        // be written.
        QCOMPARE(setOf(), before);
        QCOMPARE(studio.app->flow(), AssistantFlow::create);
        QCOMPARE(studio.app->screen(), shown);
        QCOMPARE(studio.flow->step(), 3);
    }

    // Export writes one named file per final, replacing earlier ones, and shows the folder; a folder
    // that cannot take them says how many were not written.
    void exportToAFolder()
    {
        Studio studio;
        QVERIFY(studio.open(3));
        // A slash would split the file name into a folder and a file, so the export is expected to
        // turn it into a dash.
        studio.project->setName(QStringLiteral("Count/It"));
        studio.flow->setFinals({final(Qt::red, 0), final(Qt::green, 1), final(Qt::blue, 2)});
        FinishedSetModel set;
        set.setFlow(studio.flow.get());
        QStringList shown;
        // Records the folder instead of opening it on the desktop. The lambda holds a reference to
        // the list, so the list must live as long as the model may call it.
        set.setOpenFolder([&](const QString &folder) { shown.append(folder); });
        QTemporaryDir out;
        const QStringList names{"Count-It-iPhone6.9in-01.png", "Count-It-iPhone6.9in-02.png",
                                "Count-It-iPhone6.9in-03.png"};
        set.exportFinals(QUrl::fromLocalFile(out.path()));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name), names);
        // The middle file must hold the middle final, which shows that numbers and pictures stay
        // in step.
        QCOMPARE(QImage(out.filePath(names.at(1))).pixelColor(0, 0), QColor(Qt::green));
        QCOMPARE(shown, QStringList{out.path()});

        // Only the first final has a new colour. Finding yellow in the first file proves that it
        // was overwritten, and the count of three proves that no second copy was written beside
        // it.
        studio.flow->setFinals({final(Qt::yellow, 0), final(Qt::green, 1), final(Qt::blue, 2)});
        set.exportFinals(QUrl::fromLocalFile(out.path()));
        QCOMPARE(QImage(out.filePath(names.at(0))).pixelColor(0, 0), QColor(Qt::yellow));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 3);
        QCOMPARE(set.saveError(), QString());

        // The folder does not exist and is not created, so all three writes fail.
        set.exportFinals(QUrl::fromLocalFile(out.filePath("missing/folder")));
        QCOMPARE(set.saveError(), QStringLiteral("3 of 3 files couldn't be written to that folder."));
        // Still the two successful exports; a failed one does not open the folder.
        QCOMPARE(shown.size(), 2);
        // Without an open project the files are named after "App".
        CreateWithNobiFlowModel bare;
        FinishedSetModel none;
        none.setFlow(&bare);
        // The index counts from 0 and the name from 1, so 11 becomes 12. The device part comes
        // from the size a new flow starts with.
        QCOMPARE(none.exportFileName(11), QStringLiteral("App-iPhone6.9in-12.png"));
    }
};

// Provides main, which creates the application object and runs the slots. The moc output is
// included after it because the class is declared in this source file, and that output needs the
// full class definition above it.
QTEST_MAIN(TestStudioSet)
#include "tst_studioset.moc"
