/*
 * Drives the CreativeNobiSheet page with drawn phone screens and a scripted AI reply, then
 * compares it with golden pictures and checks which buttons are enabled. init() prepares a rig
 * with a signed-in app, show() opens the sheet on that rig, and the tests reach the model through
 * the root object's model property. Screens go in first, then the reply is queued on the fake
 * backend, then looks are requested; the settled signal marks the end of that request.
 */
#include "app/AccountAssistant.h"
#include "app/AppModel.h"
#include "studio/CreativeNobiSheetModel.h"

#include "FakeBackend.h"
#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "ScreenRig.h"
#include "StudioFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

namespace {

QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/creative");
}


// A phone screen of a food log: a coloured top bar, a photo block and a few rows.
QImage appScreen(QColor accent, int rows)
{
    QImage image(QSize(1179, 2556), QImage::Format_RGB32);
    image.fill(QColor("#F7F5F0"));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, 1179, 330), accent);
    painter.setBrush(accent.lighter(150));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(70, 420, 1039, 700), 60, 60);
    // Row i starts at y = 1220 + 230 * i and is 180 high, so the last of five rows ends at 2320 of
    // 2556. Six would still fit; a seventh would start below the edge.
    for (int i = 0; i < rows; ++i) {
        painter.setBrush(QColor("#E4E0D8"));
        painter.drawRoundedRect(QRectF(70, 1220 + i * 230, 1039, 180), 40, 40);
        painter.setBrush(accent);
        painter.drawEllipse(QRectF(110, 1250 + i * 230, 120, 120));
    }
    return image;
}

// Builds the body of a successful answer, with three looks under result.directions. The first is
// the recommended one. The second is the one with an entry in problems, which is why steps()
// selects look_1 for its last picture.
QByteArray looksReply()
{
    const auto look = [](const QString &name, const QString &summary, const QString &background, const QString &accent,
                         const QString &layout, bool recommended, const QJsonArray &problems) {
        return QJsonObject{{"name", name}, {"summary", summary}, {"headline", "Count every bite"},
                           {"subline", "Snap a meal, see the calories"}, {"highlight", "every bite"},
                           {"layout", layout}, {"shots", QJsonArray{1, 2, 3}}, {"background", background},
                           {"background2", accent}, {"background_style", "gradient"}, {"accent", accent},
                           {"text_color", "#FFFFFF"}, {"recommended", recommended}, {"problems", problems}};
    };
    const QJsonArray looks{
        look("Calm Sunrise", "Warm gradient, three phones fanned out, the headline on the left.", "#2B1B4A", "#FF8A5B",
             "fan", true, {}),
        look("Night Market", "Deep blue with neon accents and one large phone.", "#0E1A3A", "#3FD0C9", "hero", false,
             {"The headline is long for the search results."}),
        look("Fresh Plate", "Light and clean, phones in a row.", "#1F5E3B", "#B6F09C", "row", false, {})};
    return QJsonDocument(QJsonObject{{"job_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                     {"result", QJsonObject{{"directions", looks}}}})
        .toJson(QJsonDocument::Compact);
}

// Scrolls the frame's content to its end.
void scrollToEnd(QQuickView &view)
{
    for (QObject *child : view.rootObject()->findChildren<QObject *>()) {
        if (!child->inherits("QQuickFlickable"))
            continue;
        // Content 900 high in a view of 600 ends at contentY 300. Content shorter than its view
        // gives a negative difference, which max() turns into 0. Nested flickables are reached
        // too, as findChildren is recursive.
        const double end = child->property("contentHeight").toDouble() - child->property("height").toDouble();
        child->setProperty("contentY", std::max(0.0, end));
    }
}

} // namespace

class TestCreativeSheetViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

    // Needs the rig from init(). The tests hold the returned view as a local, so it is destroyed
    // before cleanup() drops the rig.
    std::unique_ptr<QQuickView> show(QSize size, bool dark)
    {
        return StudioFixture::showInFrame(*m_rig, QStringLiteral("studio/CreativeNobiSheet.qml"), size, dark,
                                          {{"locale", QStringLiteral("en-US")}});
    }

private Q_SLOTS:
    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
        QVERIFY(StudioFixture::signedInApp(*m_rig));
        // en-US has its version localization, so the uploads are on.
        for (LocaleRecord *locale : m_rig->openLinkedSample()->locales())
            locale->setVersionLocalizationID(QStringLiteral("vloc-") + locale->code());
    }
    void cleanup() { m_rig.reset(); }

    // The rows have to supply the columns size, dark and suffix, since steps() fetches them by
    // name.
    void steps_data() { StudioFixture::frameRows(); }

    // The screens with the add tile, then the three looks of a scripted reply with the chosen one
    // drawn large.
    void steps()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        QFETCH(QString, suffix);
        auto view = show(size, dark);
        QVERIFY(view);
        auto *sheet = view->rootObject()->property("model").value<CreativeNobiSheetModel *>();
        QVERIFY(sheet);
        sheet->setScreens({appScreen(QColor("#FF8A5B"), 4), appScreen(QColor("#3FA7D6"), 3),
                           appScreen(QColor("#59CD90"), 5)});
        QVERIFY(ScreenRig::find(*view, QStringLiteral("addScreen")));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "creative-screens-" + suffix + ".png");

        // Queued before the click, because the click starts the request. Despite the name
        // failNext, the scripted answer is a 200 with a full body, so this is the success path.
        m_rig->backend()->failNext("POST", "/functions/v1/ai", ScriptedAnswer::json(200, looksReply()));
        // The spy has to be connected before the click. wait() then runs the event loop until the
        // signal arrives, and returns false on a timeout, which ends the test.
        QSignalSpy settled(sheet, &CreativeNobiSheetModel::settled);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("designLooks")));
        QVERIFY(settled.wait());
        QCOMPARE(sheet->looks().size(), 3);
        QVERIFY(ScreenRig::find(*view, QStringLiteral("headerPreview")));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "creative-looks-" + suffix + ".png");

        // The second look with its warning, and the actions at the end.
        QVERIFY(ScreenRig::click(*view, QStringLiteral("look_1")));
        (void)ScreenRig::settle(*view);
        scrollToEnd(*view);
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "creative-actions-" + suffix + ".png");
    }

    // The uploads stay off while the locale has no localization id; removing a screen brings back
    // the add tile.
    void uploadsNeedALocalization()
    {
        // Undoes the ids that init() set, and does so before show(), so the sheet opens without
        // one.
        for (LocaleRecord *locale : m_rig->app()->project()->locales())
            locale->setVersionLocalizationID(std::nullopt);
        auto view = show(StudioFixture::frameFull, false);
        QVERIFY(view);
        auto *sheet = view->rootObject()->property("model").value<CreativeNobiSheetModel *>();
        // With six screens the add tile is absent. Item names count from zero, so removeScreen_5
        // takes away the sixth, and with five left the tile returns.
        sheet->setScreens(QList<QImage>(6, appScreen(QColor("#FF8A5B"), 4)));
        (void)ScreenRig::settle(*view);
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("addScreen")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("removeScreen_5")));
        QVERIFY(ScreenRig::find(*view, QStringLiteral("addScreen")));
        m_rig->backend()->failNext("POST", "/functions/v1/ai", ScriptedAnswer::json(200, looksReply()));
        QSignalSpy settled(sheet, &CreativeNobiSheetModel::settled);
        sheet->requestLooks();
        QVERIFY(settled.wait());
        (void)ScreenRig::settle(*view);
        // Exporting does not depend on the localization: with looks in place and no id, uploadBoth
        // is disabled while exportPNGs stays enabled.
        QVERIFY(!sheet->localizationID());
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("uploadBoth"))->property("enabled").toBool());
        QVERIFY(ScreenRig::find(*view, QStringLiteral("exportPNGs"))->property("enabled").toBool());
    }
};

QTEST_MAIN(TestCreativeSheetViews)
#include "tst_creativesheetviews.moc"
