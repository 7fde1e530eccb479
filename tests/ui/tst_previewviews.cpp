/*
 * Drives the preview page, its apply and next-version sheets and the storefront frames in a real
 * view, checking both the models behind them and rendered pictures against golden images. Qt Test
 * builds a fresh ScreenRig before a test row and drops it afterwards, so rows share no project,
 * store or window. Tests that need the app make it first, then open the sample project, edit it,
 * and show the QML last. Pictures are taken through ScreenRig::settle, and results that arrive
 * late are awaited with QTRY_VERIFY before a picture or a follow-up check relies on them.
 */
#include "app/AppModel.h"
#include "preview/ApplySheetModel.h"
#include "preview/NextVersionSheetModel.h"
#include "preview/PreviewModel.h"

#include "AppPaths.h"
#include "MediaVault.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"

#include "ScreenRig.h"

#include <QBuffer>
#include <QPainter>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

// VELMO_SOURCE_DIR has to be a string literal macro, because it is joined to the rest of the path
// at compile time. The goldens are therefore found in the source tree whatever directory the test
// runs from.
QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden");
}

// For stage QML that lives beside the tests; the app's own pages go through ScreenRig::modulePage
// instead.
QUrl gallery(const char *name)
{
    return QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/") + QLatin1String(name));
}

// These words end up in row names and golden file names, so changing one means renaming the
// matching pictures.
QString schemeName(ScreenRig::Scheme scheme)
{
    return scheme == ScreenRig::Scheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// The label doubles as the step's id. A caller that needs the step tied to a certain change passes
// that change's id as the label, as unreachedChangeOffersTryAgain does.
Applier::Step step(const QString &label, const QString &destination, Applier::Step::State state)
{
    Applier::Step s;
    s.id = label;
    s.label = label;
    s.destination = destination;
    s.state = std::move(state);
    return s;
}

// A picture that shows its crop and its corners: a diagonal gradient with a light band across.
// The first shown text item with exactly this text; popups lie in the window's overlay under it.
QQuickItem *shownText(QQuickItem *item, const QString &text)
{
    // Opacity is the item's own value and is not multiplied down the tree, so it is tested at each
    // level of the descent. One fully transparent or hidden parent rules out its whole subtree.
    if (!item->isVisible() || item->opacity() <= 0)
        return nullptr;
    // The class is matched by name because QQuickText is not part of Qt's public headers; types
    // derived from it match too. The text must be equal, not merely contained.
    if (item->inherits("QQuickText") && item->property("text").toString() == text)
        return item;
    // Depth first in child order, so with two equal texts the one in the earlier branch wins.
    // Callers start from the window's contentItem, since popups are not below the page's root
    // object.
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = shownText(child, text))
            return found;
    }
    return nullptr;
}

// The gradient runs from the top left to the bottom right corner, so a cropped or stretched
// picture looks different. The half-clear white band covers 40% to 52% of the height: in a picture
// 240 high it starts at 96 and is 28.8 high.
QImage picture(QSize size, const QColor &from, const QColor &to)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRectF(0, size.height() * 0.4, size.width(), size.height() * 0.12), QColor(255, 255, 255, 170));
    return image;
}

// Encodes in memory: the buffer writes straight into bytes, which must outlive it, hence the order
// of the two declarations.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every screenshot of the project gets a thumbnail in the media vault, as an import leaves them.
bool giveThumbnails(ScreenRig &rig, ProjectRecord *project)
{
    // Opened on the rig's own root and secrets, so the thumbnails land in this test's data folder.
    const auto vault = MediaVault::open(rig.paths().root(), rig.secrets);
    if (!vault)
        return false;
    const QList<QColor> colours{QColor("#FF8A5B"), QColor("#5B7CFA"), QColor("#2DBE8C"), QColor("#B05BFA")};
    int index = 0;
    for (ScreenshotRecord *shot : project->screenshots()) {
        // Fits the shot into 120×240 and keeps its shape: 1320×2868 becomes 110×240. A very thin
        // shot can round to nothing, as 1×1000 gives 0×240; the next statement then uses 60×120.
        const QSize size = QSize(int(shot->width()), int(shot->height())).scaled(120, 240, Qt::KeepAspectRatio);
        // Start colour and darkened end colour are neighbours in the list, both wrapped by the
        // remainder: shot 0 runs from the first colour to the second, shot 3 from the fourth back
        // to the first. Neighbouring shots thus stay easy to tell apart.
        const QImage image = picture(size.isEmpty() ? QSize(60, 120) : size, colours.at(index % colours.size()),
                                     colours.at((index + 1) % colours.size()).darker(140));
        // The index moves on here, after both colours were picked with the old value, and it keeps
        // the file names distinct: thumb0.png, thumb1.png and so on.
        const auto stored = vault->store(png(image), project->id(), QStringLiteral("thumb%1.png").arg(index++));
        if (!stored)
            return false;
        shot->setThumbnailPath(stored->path);
    }
    // One save after the loop covers the new paths. An early return above leaves the paths set so
    // far in the records without this save.
    rig.store().save();
    return true;
}

// True once every box of the column has its thumbnail.
bool thumbnailsShown(const StorefrontColumnData &column)
{
    // An empty column counts as shown, because all_of is true for an empty range. pageRenders
    // therefore first checks that the proposed column has shots.
    return std::all_of(column.shots.cbegin(), column.shots.cend(), [](const ShotBox &box) { return !box.image.isNull(); });
}

} // namespace

// Qt Test runs the private slots as tests and pairs a test with the slot of the same name plus
// "_data", wherever that stands in the class. init and cleanup run around each data row, not just
// once per test.
class TestPreviewViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

    // The linked sample open on the preview with one waiting change: its subtitle.
    ProjectRecord *linkedSampleWithASubtitleEdit()
    {
        // The app has to exist before the sample is opened and edited.
        m_rig->makeApp(Screen::preview);
        ProjectRecord *project = m_rig->openLinkedSample();
        // A sample that fails to open comes back as null, and the calling test checks it: QVERIFY
        // leaves with a plain return, which a function returning a pointer cannot do.
        if (project)
            m_rig->store().edit(QStringLiteral("Count every habit, calmly"), ListingFieldKey::subtitle, project,
                                project->primaryLocale(), QStringLiteral("user"));
        return project;
    }

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ScreenRig>(); }
    // Views and sheet models are locals of the tests, so they are already gone when the rig goes.
    void cleanup() { m_rig.reset(); }

    void applySheetRenders_data()
    {
        QTest::addColumn<ScreenRig::Scheme>("scheme");
        QTest::addColumn<int>("width");
        // Two schemes by two widths give four rows, from light-600 to dark-420, with one golden
        // picture per row.
        for (const ScreenRig::Scheme scheme : {ScreenRig::Scheme::light, ScreenRig::Scheme::dark}) {
            for (const int width : {600, 420})
                QTest::addRow("%s-%d", qPrintable(schemeName(scheme)), width) << scheme << width;
        }
    }

    // A finished run with issues: the failed step first with its message, the waiting one next.
    void applySheetRenders()
    {
        QFETCH(ScreenRig::Scheme, scheme);
        QFETCH(int, width);
        AppModel &app = m_rig->makeApp(Screen::preview);
        using State = Applier::Step::State;
        Applier::Report report;
        // Handed over as done, failed, skipped, done, so the picture shows the sheet's own
        // ordering rather than the report's.
        report.steps = {
            step("Subtitle (en-US)", "appInfoLocalizations/900-loc-0-info", State::done()),
            step("Promotional text (en-US)", "appStoreVersionLocalizations/900-loc-0",
                 State::failed("App Store Connect refused the value: the promotional text is longer than 170 "
                               "characters.")),
            step("Upload iPhone 6.9″ #3", "appScreenshots (reserve → upload → commit)",
                 State::skipped("Has transparency. Flatten it first.")),
            step("Keywords (en-US)", "appStoreVersionLocalizations/900-loc-0", State::done()),
        };
        // A mismatch is reported beside the steps: the subtitle step counts as done, yet its value
        // read back differently.
        report.mismatches = {"Subtitle reads back as “Count things”"};
        // The finished state is set before the sheet gets the app, so this also covers a sheet
        // that joins a run already over.
        app.applyRun().setState(ApplyState::finished(report));
        // Declared before the view, which holds a bare pointer to it as its model; locals die in
        // reverse order, so the view goes first.
        ApplySheetModel sheet;
        sheet.setApp(&app);
        QVERIFY(sheet.isShown());
        auto view = m_rig->show(ScreenRig::modulePage("preview/ApplySheet.qml"), QSize(width, 520), scheme,
                                {{QStringLiteral("model"), QVariant::fromValue(&sheet)}});
        QVERIFY(view);
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(),
                             QStringLiteral("applysheet-%1-%2.png").arg(schemeName(scheme)).arg(width));

        // "Done" closes it.
        QVERIFY(ScreenRig::click(*view, "applySheetClose"));
        // Checked straight after the click without waiting, so the close has to take effect while
        // the click is handled.
        QVERIFY(!sheet.isShown());
    }

    void pageRenders_data()
    {
        QTest::addColumn<ScreenRig::Scheme>("scheme");
        QTest::addColumn<int>("width");
        for (const ScreenRig::Scheme scheme : {ScreenRig::Scheme::light, ScreenRig::Scheme::dark}) {
            for (const int width : {1100, 640})
                QTest::addRow("%s-%d", qPrintable(schemeName(scheme)), width) << scheme << width;
        }
    }

    // The linked sample with two edits: the score panels and the two waiting changes.
    void pageRenders()
    {
        QFETCH(ScreenRig::Scheme, scheme);
        QFETCH(int, width);
        m_rig->makeApp(Screen::preview);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        m_rig->store().edit(QStringLiteral("Count every habit, calmly"), ListingFieldKey::subtitle, project,
                            project->primaryLocale(), QStringLiteral("user"));
        // Emptying a field is an edit like any other and gives the second waiting change.
        m_rig->store().edit(QStringLiteral(""), ListingFieldKey::promotionalText, project, project->primaryLocale(),
                            QStringLiteral("user"));
        // Stored before the page is shown, so that its columns have thumbnails to load.
        QVERIFY(giveThumbnails(*m_rig, project));
        auto view = m_rig->show(ScreenRig::modulePage("preview/Preview.qml"), QSize(width, 1000), scheme);
        QVERIFY(view);
        // No model is passed to this page: it creates its own PreviewModel, which the test finds
        // by type below the root object.
        auto *preview = view->rootObject()->findChild<PreviewModel *>();
        QVERIFY(preview);
        QVERIFY(!preview->proposedColumn().shots.isEmpty());
        // The images reach the boxes some time after the page appears. Without the wait, the
        // picture could be taken with blank boxes and differ from run to run.
        QTRY_VERIFY(thumbnailsShown(preview->proposedColumn()) && thumbnailsShown(preview->nowColumn()));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(),
                             QStringLiteral("preview-%1-%2.png").arg(schemeName(scheme)).arg(width));
    }

    // A waiting change's "Discard" explains itself on hover, in the theme's colours, in a tooltip
    // that stands clear of the button.
    void discardHelpStandsClearOfTheButton()
    {
        QFETCH(ScreenRig::Scheme, scheme);
        ProjectRecord *project = linkedSampleWithASubtitleEdit();
        QVERIFY(project);
        auto view = m_rig->show(ScreenRig::modulePage("preview/Preview.qml"), QSize(1100, 1000), scheme);
        QVERIFY(view);
        QQuickItem *discard = ScreenRig::find(*view, QStringLiteral("discardButton"));
        QVERIFY(discard);
        // The layout must be at rest before the button's position is read, or the pointer could
        // aim at where the button used to be.
        ScreenRig::settle(*view);
        // From elsewhere first: a move to where the pointer already is sends no event.
        QTest::mouseMove(view.get(), QPoint(1, 1));
        QTest::mouseMove(view.get(), discard->mapToScene(QPointF(discard->width() / 2, discard->height() / 2)).toPoint());
        const QString help = QStringLiteral("Throw away this local change (App Store Connect isn't touched)");
        // The tooltip may open with a delay, so the text is polled for; it is looked up again
        // below once it is known to be there.
        QTRY_VERIFY(shownText(view->contentItem(), help));
        const QQuickItem *tip = shownText(view->contentItem(), help);
        // For the tooltip this is the rectangle of its text, without the frame around it. The
        // golden picture below covers the frame.
        const auto sceneRect = [](const QQuickItem &item) { return item.mapRectToScene(QRectF(0, 0, item.width(), item.height())); };
        QVERIFY(!sceneRect(*tip).intersects(sceneRect(*discard)));
        // The tooltip's corner of the page, with the button.
        const QRect around = sceneRect(*tip).united(sceneRect(*discard)).adjusted(-40, -40, 40, 40).toAlignedRect();
        const QImage shown = ScreenRig::settle(*view);
        const qreal ratio = shown.devicePixelRatio();
        // Item positions are in logical points while the grabbed image is in device pixels. At a
        // ratio of 2, a rectangle at 800,300 of 200×100 is cut at 1600,600 as 400×200. Where the
        // margin passes the window's edge, QImage::copy pads the result instead of shrinking it.
        const QImage crop = shown.copy(QRect(around.topLeft() * ratio, around.size() * ratio));
        VELMO_COMPARE_GOLDEN(crop, goldenDir(), QStringLiteral("discard-help-%1.png").arg(schemeName(scheme)));
    }

    // A change whose last try never reached App Store Connect offers "Try again" in place of a rewrite.
    void unreachedChangeOffersTryAgain()
    {
        QFETCH(ScreenRig::Scheme, scheme);
        ProjectRecord *project = linkedSampleWithASubtitleEdit();
        QVERIFY(project);
        QList<PendingChange> subtitle = pendingChanges(project);
        // Keeps just the subtitle's change, so the size check below makes first() sound and the
        // noted step concerns that one change.
        subtitle.removeIf([](const PendingChange &change) { return change.kind != PendingChange::Kind::field(ListingFieldKey::subtitle); });
        QCOMPARE(subtitle.size(), 1);
        // The change's id goes in as the label and so becomes the step's id, which links the step
        // to the change.
        const QList<Applier::Step> steps{step(subtitle.first().id, QString(),
                                              Applier::Step::State::unreached(ASCError::offline().errorDescription()))};
        // The outcome is noted without running anything: the steps come with the changes they were
        // made for, under the project's id, before the page is built.
        m_rig->app()->applyRun().noteSteps(project->id(), steps, subtitle);
        auto view = m_rig->show(ScreenRig::modulePage("preview/Preview.qml"), QSize(1100, 1000), scheme);
        QVERIFY(view);
        QQuickItem *retry = ScreenRig::find(*view, QStringLiteral("retryButton"));
        QVERIFY(retry && retry->isVisible());
        const QImage shown = ScreenRig::settle(*view);
        // Searched from the window's content item, so the rewrite must not be on offer in another
        // row either.
        QVERIFY(!shownText(view->contentItem(), QStringLiteral("✦ Fix with Nobi")));
        // The row, from its title to the button.
        const QRectF button = retry->mapRectToScene(QRectF(0, 0, retry->width(), retry->height()));
        const qreal ratio = shown.devicePixelRatio();
        // Spans the window's full width, from 150 points above the button to 20 below it. A button
        // 28 high at 400 gives 250 to 448.
        const QRect around = QRectF(0, button.top() - 150, 1100, button.height() + 170).toAlignedRect();
        VELMO_COMPARE_GOLDEN(shown.copy(QRect(around.topLeft() * ratio, around.size() * ratio)), goldenDir(),
                             QStringLiteral("preview-unreached-%1.png").arg(schemeName(scheme)));
    }

    void unreachedChangeOffersTryAgain_data()
    {
        QTest::addColumn<ScreenRig::Scheme>("scheme");
        QTest::newRow("light") << ScreenRig::Scheme::light;
        QTest::newRow("dark") << ScreenRig::Scheme::dark;
    }

    void discardHelpStandsClearOfTheButton_data()
    {
        QTest::addColumn<ScreenRig::Scheme>("scheme");
        QTest::newRow("light") << ScreenRig::Scheme::light;
        QTest::newRow("dark") << ScreenRig::Scheme::dark;
    }

    void nextVersionSheetRenders_data()
    {
        QTest::addColumn<ScreenRig::Scheme>("scheme");
        QTest::newRow("light") << ScreenRig::Scheme::light;
        QTest::newRow("dark") << ScreenRig::Scheme::dark;
    }

    void nextVersionSheetRenders()
    {
        QFETCH(ScreenRig::Scheme, scheme);
        // Built by hand with no app or project behind it; "1.2" is the version a typed number has
        // to beat.
        NextVersionSheetModel sheet(QStringLiteral("Tally"), QStringLiteral("1.2"),
                                    QStringLiteral("to apply the locked changes above"), QStringLiteral("Start version"),
                                    std::nullopt, {});
        auto view = m_rig->show(ScreenRig::modulePage("preview/NextVersionSheet.qml"), QSize(560, 620), scheme,
                                {{QStringLiteral("model"), QVariant::fromValue(&sheet)}});
        QVERIFY(view);
        // Types the current version itself, the edge case: equal is not higher, so it is refused.
        QVERIFY(ScreenRig::type(*view, "customVersion", "1.2"));
        QCOMPARE(sheet.custom(), QStringLiteral("1.2"));
        // Checked before the picture is compared, so the golden shows the sheet with its refusal.
        QCOMPARE(sheet.message(), QStringLiteral("It must be higher than 1.2."));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(),
                             QStringLiteral("nextversion-%1.png").arg(schemeName(scheme)));
    }

    void storefrontFramesRender_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("product");
        QTest::addColumn<ScreenRig::Scheme>("scheme");
        // Six devices in two schemes give twelve rows, iPhone-light to vision-dark.
        for (const ScreenRig::Scheme scheme : {ScreenRig::Scheme::light, ScreenRig::Scheme::dark}) {
            for (const char *device : {"iPhone", "iPad", "mac", "watch", "tv", "vision"}) {
                // The search face in light, the product page in dark: both faces of every device.
                const bool product = scheme == ScreenRig::Scheme::dark;
                // The device is a plain C string here; Qt Test turns it into the QString that the
                // column was declared with.
                QTest::addRow("%s-%s", device, qPrintable(schemeName(scheme))) << device << product << scheme;
            }
        }
    }

    void storefrontFramesRender()
    {
        QFETCH(QString, device);
        QFETCH(bool, product);
        QFETCH(ScreenRig::Scheme, scheme);
        // The column is filled in by hand, so the frames are drawn without an app, a store or a
        // project.
        StorefrontColumnData column;
        column.title = QStringLiteral("PROPOSED");
        column.score = QStringLiteral("71");
        column.name = QStringLiteral("Tally: Habit Tracker");
        column.subtitle = QStringLiteral("Count every habit, calmly");
        column.promo = QStringLiteral("New: widgets for your home screen.");
        column.about = QStringLiteral("Tally keeps your habits in one calm list. Tap once to count, see your streaks "
                                      "grow, and get a gentle nudge when a day is slipping away.");
        column.searchTerm = QStringLiteral("habit tracker");
        column.initial = QStringLiteral("T");
        column.color = QStringLiteral("#5B7CFA");
        column.device = device;
        column.product = product;
        column.highlight = true;
        // Per device: screenshot type, box width, box height, number of places in the strip, strip
        // height and spacing, in the order they are unpacked below. The strip may be taller than
        // its boxes, as for the mac with 94 in 100.
        const QHash<QString, std::tuple<QString, int, int, int, double, double>> shots = {
            {"iPhone", {"APP_IPHONE_67", 59, 128, 3, 128, 5}},   {"iPad", {"APP_IPAD_PRO_3GEN_129", 104, 139, 3, 140, 7}},
            {"mac", {"APP_DESKTOP", 150, 94, 2, 100, 6}},        {"watch", {"APP_WATCH_ULTRA", 89, 108, 1, 108, 5}},
            {"tv", {"APP_APPLE_TV", 170, 96, 2, 96, 8}},         {"vision", {"APP_APPLE_VISION_PRO", 160, 90, 2, 90, 7}},
        };
        // A device missing from the table would give zeros and an empty type instead of an error,
        // so a new row in the data needs an entry here.
        const auto [type, w, h, count, stripHeight, spacing] = shots.value(device);
        const double radius = type.contains("IPHONE") || type.contains("WATCH") ? 8.4 : 4.8;
        // The phone, the watch and the TV carry an app preview: its poster takes the strip's first place.
        column.video = device == "iPhone" || device == "watch" || device == "tv";
        // Has a size and a radius but no picture or address, so the frame is drawn with a poster
        // that has not arrived.
        column.poster = {QString(), w, h, radius, {}};
        const QList<QColor> colours{QColor("#FF8A5B"), QColor("#2DBE8C"), QColor("#B05BFA")};
        // The poster uses up one of the counted places: the iPhone's 3 leave two shots, the
        // watch's 1 leaves none. The three colours are indexed directly, so a count above 3
        // without a poster would run off the list.
        for (int i = 0; i < count - (column.video ? 1 : 0); ++i)
            column.shots.append({QString(), w, h, radius, picture(QSize(w * 2, h * 2), colours.at(i), QColor("#1B1A36"))});
        column.icon = picture(QSize(120, 120), QColor("#FFC83D"), QColor("#5B7CFA"));
        column.caption = type + QStringLiteral(" · 1320×2868");
        column.stripHeight = stripHeight;
        column.stripSpacing = spacing;
        auto view = m_rig->show(gallery("StorefrontStage.qml"), QSize(540, 580), scheme,
                                {{QStringLiteral("column"), QVariant::fromValue(column)}});
        QVERIFY(view);
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(),
                             QStringLiteral("storefront-%1-%2.png").arg(device, schemeName(scheme)));
        // The page sizes the panels beside the columns from this width before laying them out.
        const QQuickItem *shown = view->rootObject()->childItems().value(0);
        QVERIFY(shown);
        QCOMPARE(shown->width(), shown->property("frameWidth").toReal());
    }

    // The poster that arrives from its address is clipped to the strip's rounded corners.
    void posterCornersAreRounded()
    {
        const QString file = m_rig->dir().filePath(QStringLiteral("poster.png"));
        // Plain red, a colour used nowhere else in this column, so a red pixel in the frame can
        // come from nothing but the poster.
        QImage red(QSize(120, 256), QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(file));
        StorefrontColumnData column;
        column.name = QStringLiteral("Tally");
        column.initial = QStringLiteral("T");
        column.color = QStringLiteral("#5B7CFA");
        column.device = QStringLiteral("iPhone");
        column.video = true;
        // Starts without a picture; the image has to come from the address set on the next line.
        column.poster = {QString(), 59, 128, 8.4, {}};
        column.posterURL = QUrl::fromLocalFile(file);
        column.shots.append({QString(), 59, 128, 8.4, picture(QSize(118, 256), QColor("#2DBE8C"), QColor("#1B1A36"))});
        column.stripHeight = 128;
        column.stripSpacing = 5;
        auto view = m_rig->show(gallery("StorefrontStage.qml"), QSize(540, 580), ScreenRig::Scheme::light,
                                {{QStringLiteral("column"), QVariant::fromValue(column)}});
        QVERIFY(view);
        QQuickItem *poster = ScreenRig::find(*view, QStringLiteral("posterBox"));
        QVERIFY(poster);
        // Even a local file may be loaded later, so the pixels are read after the poster's image
        // has arrived.
        QTRY_VERIFY(!poster->property("image").value<QImage>().isNull());
        const QImage shown = ScreenRig::settle(*view);
        const qreal ratio = shown.devicePixelRatio();
        // Takes a point in the poster's own coordinates to the window and then to device pixels,
        // because the grabbed image is larger than the window on a dense screen.
        const auto at = [&](QPointF point) { return shown.pixelColor((poster->mapToScene(point) * ratio).toPoint()); };
        // Proves that the poster is drawn at all; otherwise the corner checks would pass on an
        // empty box.
        QCOMPARE(at({poster->width() / 2, poster->height() / 2}), QColor(Qt::red));
        // Half a point inside each corner. With a radius of 8.4 the arc's centre lies 7.9 away
        // both ways, about 11.2 in a straight line, so the point is outside the curve and must not
        // be red.
        for (const QPointF corner : {QPointF(0.5, 0.5), QPointF(poster->width() - 0.5, 0.5),
                                     QPointF(0.5, poster->height() - 0.5), QPointF(poster->width() - 0.5, poster->height() - 0.5)})
            QVERIFY2(at(corner) != QColor(Qt::red), qPrintable(QStringLiteral("corner %1,%2").arg(corner.x()).arg(corner.y())));
    }

    // Three devices: the picker is 90 points a device; a pick draws both columns for it, side by side
    // for the iPad and one above the other for the Mac; a pick whose device leaves the list gives
    // way to the first device and comes back with it.
    void devicePickerChoosesTheColumnsDevice()
    {
        m_rig->makeApp(Screen::preview);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        project->setDeviceList(QStringLiteral("iPhone,iPad,mac"));
        // Changing the list is followed by a save throughout this test, and the model is read
        // after it.
        m_rig->store().save();
        auto view = m_rig->show(ScreenRig::modulePage("preview/Preview.qml"), QSize(1280, 1100), ScreenRig::Scheme::light);
        QVERIFY(view);
        auto *preview = view->rootObject()->findChild<PreviewModel *>();
        QVERIFY(preview);
        QQuickItem *picker = ScreenRig::find(*view, "devicePicker");
        QVERIFY(picker);
        QCOMPARE(picker->width(), 270.0);
        // The pickers' row and the columns' grid are as wide before their layout as after it: the
        // title and the panels beside them take their widths from that.
        QQuickItem *pickers = picker->parentItem();
        // The grid is one frame wide when stacked, else two frames and the 18-point gap: frames of
        // 300 give 618. The column is looked up anew on each call, but the pickers' row is kept
        // from the start, so it has to survive the picker's removal at the end.
        const auto widthsHold = [&] {
            ScreenRig::settle(*view);
            const QQuickItem *now = ScreenRig::find(*view, "nowColumn");
            const qreal frame = now->property("frameWidth").toReal();
            const qreal grid = preview->isStacked() ? frame : 2 * frame + 18;
            return pickers->width() == pickers->implicitWidth() && now->width() == frame
                && now->parentItem()->implicitWidth() == grid;
        };
        QVERIFY(widthsHold());
        QCOMPARE(preview->deviceLabels(), (QStringList{"iPhone", "iPad", "Mac"}));
        // With nothing picked yet, the first device of the list is in use.
        QCOMPARE(preview->device(), DeviceFamily::iPhone);

        QVERIFY(ScreenRig::click(*view, "devicePicker.iPad"));
        QCOMPARE(preview->device(), DeviceFamily::iPad);
        QCOMPARE(preview->proposedColumn().device, QStringLiteral("iPad"));
        ScreenRig::settle(*view);
        // Both pointers are used again after the switch to the Mac, so the page has to move these
        // same items rather than build new ones.
        QQuickItem *now = ScreenRig::find(*view, "nowColumn");
        QQuickItem *proposed = ScreenRig::find(*view, "proposedColumn");
        QVERIFY(now && proposed);
        QCOMPARE(proposed->y(), now->y());
        QCOMPARE(proposed->x(), now->x() + now->width() + 18);
        QVERIFY(widthsHold());

        QVERIFY(ScreenRig::click(*view, "devicePicker.Mac"));
        QCOMPARE(preview->device(), DeviceFamily::mac);
        QVERIFY(preview->isStacked());
        ScreenRig::settle(*view);
        QCOMPARE(proposed->x(), now->x());
        // Stacked columns are 22 points apart, not the 18 used side by side.
        QCOMPARE(proposed->y(), now->y() + now->height() + 22);
        QVERIFY(widthsHold());

        // The Mac leaves and the order changes too, so the iPad below shows that the fallback is
        // the list's first entry and not a fixed device.
        project->setDeviceList(QStringLiteral("iPad,iPhone"));
        m_rig->store().save();
        QCOMPARE(preview->device(), DeviceFamily::iPad);
        project->setDeviceList(QStringLiteral("iPhone,iPad,mac"));
        m_rig->store().save();
        // Nothing was clicked in between: the earlier pick is remembered while its device is away.
        QCOMPARE(preview->device(), DeviceFamily::mac);
        // One device: no picker.
        project->setDeviceList(QStringLiteral("watch"));
        m_rig->store().save();
        ScreenRig::settle(*view);
        QVERIFY(!ScreenRig::find(*view, "devicePicker"));
        QCOMPARE(preview->device(), DeviceFamily::watch);
        QVERIFY(widthsHold());
    }

    // A locked change of a live version: "Start next version…" opens the sheet, which refuses a
    // number that is not higher and stays; a started version closes it and the gate asks for the push.
    void startingTheNextVersionFromThePage()
    {
        m_rig->makeApp(Screen::preview);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        // Makes the version non-editable, which locks the description edit made below.
        project->setAscVersionEditable(false);
        m_rig->store().save();
        m_rig->store().edit(QStringLiteral("Count every habit. Calmly, daily."), ListingFieldKey::description, project,
                            project->primaryLocale(), QStringLiteral("user"));
        auto view = m_rig->show(ScreenRig::modulePage("preview/Preview.qml"), QSize(1280, 2200), ScreenRig::Scheme::light);
        QVERIFY(view);
        auto *preview = view->rootObject()->findChild<PreviewModel *>();
        QVERIFY(preview);
        QCOMPARE(preview->versionGate(), PreviewModel::Gate::startNext);
        // A locked change is not selected for applying, and with nothing selected there is nothing
        // to apply.
        QVERIFY(preview->effectiveSelection().isEmpty());
        QVERIFY(!preview->canApply());

        QVERIFY(ScreenRig::click(*view, "startNextVersion"));
        QVERIFY(preview->nextVersionSheet());
        ScreenRig::settle(*view);
        // Types the project's present version, which is equal and therefore not higher.
        QVERIFY(ScreenRig::type(*view, "customVersion", project->version()));
        QVERIFY(ScreenRig::click(*view, "createVersion"));
        // A number that is not higher is refused inside the sheet, which stays.
        QTRY_VERIFY(!preview->nextVersionSheet()->message().isEmpty());
        // The refusal must leave the project untouched, not just show a message.
        QVERIFY(!project->plannedVersion());
        // Picks the first version the sheet offers in place of the refused number.
        QVERIFY(ScreenRig::click(*view, "versionChoice0"));
        QVERIFY(ScreenRig::click(*view, "createVersion"));
        QTRY_VERIFY(!preview->nextVersionSheet());
        // Also guards the dereference in the title check below.
        QVERIFY(project->plannedVersion());
        QCOMPARE(preview->versionGate(), PreviewModel::Gate::push);
        // The title is built from the version actually planned, so the test does not depend on
        // which number the first choice offers.
        QCOMPARE(preview->pushTitle(),
                 QStringLiteral("Push ") + *project->plannedVersion() + QStringLiteral(" to App Store Connect… (in Updates)"));
    }

    void runningSheetCannotBeClosed()
    {
        AppModel &app = m_rig->makeApp(Screen::preview);
        // A run with no progress to show yet is enough: being in the running state is what holds
        // the sheet open.
        app.applyRun().setState(ApplyState::running({}));
        ApplySheetModel sheet;
        sheet.setApp(&app);
        auto view = m_rig->show(ScreenRig::modulePage("preview/ApplySheet.qml"), QSize(600, 300),
                                ScreenRig::Scheme::light, {{QStringLiteral("model"), QVariant::fromValue(&sheet)}});
        QVERIFY(view);
        QCOMPARE(sheet.title(), QStringLiteral("Applying to App Store Connect"));
        QCOMPARE(sheet.closeHelp(),
                 QStringLiteral("Available when every change is applied and read back from App Store Connect."));
        // The click itself has to reach the button; the refusal shows in the sheet still being
        // there afterwards.
        QVERIFY(ScreenRig::click(*view, "applySheetClose"));
        QVERIFY(sheet.isShown());
    }
};

// The class is defined in this source file and not in a header, so its generated moc code has to
// be included below it.
QTEST_MAIN(TestPreviewViews)
#include "tst_previewviews.moc"
