/*
 * Checks how images become fingerprints, how two fingerprints are measured, and how measurements
 * and text matches turn into reasons, levels and a sorted report. A fingerprint is a palette of 64
 * colour shares plus a 64-bit hash of brightness steps. Some tests paint real pictures and pass
 * them through encoding, a loopback server and the engine; others build fingerprints by hand to
 * sit exactly on a threshold. Downloads and runs are coroutines, so those tests block on
 * QCoro::waitFor. Each slot that needs a server or an engine creates its own.
 */
#include "Fingerprint.h"
#include "LookalikeEngine.h"
#include "LoopbackServer.h"

#include <QBuffer>
#include <QCoroTask>
#include <QImage>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QTest>

#include <bit>
#include <numeric>

// QTest tables store their columns as meta types. The macro has to stand outside any namespace, so
// it comes before the unnamed one.
Q_DECLARE_METATYPE(Fingerprint)
Q_DECLARE_METATYPE(LookalikeEngine::Level)

namespace {

using Engine = LookalikeEngine;
using Subject = LookalikeEngine::Subject;
using TextMatch = LookalikeEngine::TextMatch;

// PNG is lossless, so exact colours reach the fingerprint; the rows on a range limit depend on
// that. JPEG may shift them slightly.
QByteArray encoded(const QImage &image, const char *format = "PNG")
{
    QByteArray bytes;
    // The buffer writes straight into the byte array, which is declared first so that it outlives
    // the buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage filled(int width, int height, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    // A new QImage has undefined pixels until it is filled. Alpha survives only in a format that
    // stores it, which is why the transparent row passes ARGB32.
    image.fill(colour);
    return image;
}

// A two-tone picture drawn in proportions of its size, so the same picture can be made at any
// size and in other colours while its light and dark parts stay where they are.
QImage picture(int width, int height, QColor light, QColor dark, bool other = false)
{
    QImage image = filled(width, height, dark);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The default pen would draw an outline one pixel wide at every size, and the same picture
    // would then differ between 120 and 512 pixels.
    painter.setPen(Qt::NoPen);
    painter.setBrush(light);
    // The other layout puts its light parts along the bottom and in the top right corner, where
    // the first has an ellipse at the upper left and a block at the lower right.
    if (other) {
        painter.drawRect(QRectF(0, 0.55 * height, width, 0.45 * height));
        painter.drawRect(QRectF(0.7 * width, 0, 0.3 * width, 0.2 * height));
    } else {
        // At 120 by 120 the ellipse starts at (12, 18) and measures 60 by 48. At 512 everything
        // grows by the same factor.
        painter.drawEllipse(QRectF(0.1 * width, 0.15 * height, 0.5 * width, 0.4 * height));
        painter.drawRect(QRectF(0.65 * width, 0.6 * height, 0.25 * width, 0.3 * height));
    }
    return image;
}

// A palette of the given leading shares, the rest zero.
QList<double> palette(std::initializer_list<double> shares)
{
    QList<double> out(shares);
    // Pads to the 64 bins of a real palette: four ranges each for red, green and blue. The shares
    // need not add up to 1.
    out.resize(64, 0.0);
    return out;
}

// A hash with `set` low bits, and a second one with `differing` of them cleared.
std::pair<quint64, quint64> hashes(int set, int differing)
{
    // Shifting a 64-bit value by 64 is undefined, so a full hash is made by inverting zero.
    const quint64 a = set >= 64 ? ~quint64(0) : (quint64(1) << set) - 1;
    // Shifting down and up again clears the lowest bits: hashes(10, 4) gives 0x3ff and 0x3f0,
    // which differ in 4 bits. `differing` must stay below 64 and should not exceed `set`.
    const quint64 b = a >> differing << differing;
    return {a, b};
}

Fingerprint print(QList<double> shares, quint64 hash)
{
    return Fingerprint{.palette = std::move(shares), .hash = hash};
}

// Name and id are the same, so a result that lists either can be checked against the id. With no
// text, icon or screenshots, a subject gives nothing to measure until a test adds something.
Subject subject(const QString &id, bool own, const QString &text = QString())
{
    return Subject{.id = id, .name = id, .seller = own ? QStringLiteral("Your app") : QStringLiteral("Seller"),
                   .own = own, .text = text, .iconURL = std::nullopt, .icon = std::nullopt, .screenshots = {},
                   .screenshotURLs = {}};
}

} // namespace

class TestLookalike : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fingerprintOfFlatImages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("bin");
        QTest::newRow("black") << encoded(filled(40, 40, Qt::black)) << 0;
        QTest::newRow("white") << encoded(filled(40, 40, Qt::white)) << 63;
        // Each channel is divided by 64 and the three digits are read in base four, red first:
        // 200, 100 and 30 give 3, 1 and 0, so 3 * 16 + 1 * 4 + 0 = 52.
        QTest::newRow("(200, 100, 30)") << encoded(filled(40, 40, QColor(200, 100, 30))) << 52;
        QTest::newRow("63 stays in the lowest range") << encoded(filled(40, 40, QColor(63, 63, 63))) << 0;
        // All three channels move up to range 1 together: 16 + 4 + 1 = 21.
        QTest::newRow("64 starts the next range") << encoded(filled(40, 40, QColor(64, 64, 64))) << 21;
        // The colour under the transparency is white. Reading it without regard to alpha would
        // give bin 63.
        QTest::newRow("fully transparent counts as black")
            << encoded(filled(40, 40, QColor(255, 255, 255, 0), QImage::Format_ARGB32)) << 0;
        // JPEG is lossy, but the channels lie far enough inside their ranges (192 to 255, 64 to
        // 127, 0 to 63) for small shifts to stay in bin 52.
        QTest::newRow("large JPEG") << encoded(filled(1290, 2796, QColor(200, 100, 30)), "JPEG") << 52;
    }
    void fingerprintOfFlatImages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, bin);
        const std::optional<Fingerprint> made = Fingerprints::fingerprint(bytes);
        QVERIFY(made);
        QList<double> expected(64, 0.0);
        // One colour everywhere means a single bin holds the whole share.
        expected[bin] = 1.0;
        QCOMPARE(made->palette, expected);
        // A bit is set where a pixel is brighter than its right-hand neighbour, which never
        // happens in a flat image.
        QCOMPARE(made->hash, quint64(0));
    }

    void bytesThatAreNoImageGiveNoFingerprint()
    {
        QVERIFY(!Fingerprints::fingerprint(QByteArray()));
        QVERIFY(!Fingerprints::fingerprint(QByteArray("<html>not found</html>")));
        // The first 33 bytes of a PNG are its signature and header chunk, so 40 bytes still look
        // like a PNG but hold no complete pixel data. Recognising the format must not be enough.
        QVERIFY(!Fingerprints::fingerprint(encoded(filled(40, 40, Qt::red)).left(40)));
    }

    void hashReadsBrightnessLeftToRight()
    {
        // Bright left half, dark right half: every row has its bits at the edge and nowhere else;
        // mirrored, no pixel is brighter than its right-hand neighbour.
        QImage image = filled(900, 800, Qt::black);
        // The painter is a temporary and ends with the statement, so the drawing is finished
        // before the image is encoded.
        QPainter(&image).fillRect(0, 0, 450, 800, Qt::white);
        const std::optional<Fingerprint> made = Fingerprints::fingerprint(encoded(image));
        QVERIFY(made);
        // Each row of the picture takes eight bits of the hash; the lowest byte is one row.
        const quint64 row = made->hash & 0xff;
        // The step from bright to dark lies in the middle, so some inner bit is set, while the two
        // outermost bits on either side stay clear.
        QVERIFY(row != 0 && (row & 0b11000011) == 0);
        // Multiplying by a one in every byte copies the row into all eight. Equality therefore
        // says that all rows are alike, as they must be for a vertical edge.
        QCOMPARE(made->hash, row * 0x0101010101010101ULL);
        QCOMPARE(Fingerprints::fingerprint(encoded(image.mirrored(true, false)))->hash, quint64(0));
        // Scaling may blend pixels along the edge into grey bins, but the shares still have to add
        // up to 1.
        const double sum = std::accumulate(made->palette.begin(), made->palette.end(), 0.0);
        QVERIFY(qAbs(sum - 1.0) < 1e-9);
        // A wide strip is stretched over the whole bitmap: half of it is still white.
        QImage strip = filled(1000, 100, Qt::black);
        QPainter(&strip).fillRect(0, 0, 500, 100, Qt::white);
        const std::optional<Fingerprint> wide = Fingerprints::fingerprint(encoded(strip));
        QVERIFY(wide);
        // Bin 63 is white. The tolerance leaves room for blended pixels at the edge; cropping or
        // padding the strip could move the share further than that.
        QVERIFY(qAbs(wide->palette[63] - 0.5) < 0.05);
        // The strip is 10 to 1 and the first image 9 to 8, yet the hashes agree, so the aspect
        // ratio has no influence.
        QCOMPARE(wide->hash, made->hash);
    }

    // Colour overlap adds up the smaller share of each bin. Shape similarity falls with the number
    // of differing hash bits and is 0 for flat images, whose hashes say nothing about a layout.
    void measures_data()
    {
        QTest::addColumn<Fingerprint>("a");
        QTest::addColumn<Fingerprint>("b");
        QTest::addColumn<double>("colours");
        QTest::addColumn<double>("shape");
        const QList<double> mixed = palette({0.5, 0.5});
        auto [ten, tenLessFour] = hashes(10, 4);
        auto [twenty, twentyLessFour] = hashes(20, 4);
        // The whole share lies in bin 0 on one side and bin 3 on the other, so nothing overlaps.
        // Both are single colours, so the equal hashes earn no shape either.
        QTest::newRow("white against black") << print(palette({1.0}), 0) << print(palette({0, 0, 0, 1.0}), 0) << 0.0
                                             << 0.0;
        // The largest share, 0.96, is above the limit of 0.95, so even equal hashes that are not
        // zero count for nothing.
        QTest::newRow("two flat identical images have no shape in common")
            << print(palette({0.96, 0.04}), 5) << print(palette({0.96, 0.04}), 5) << 1.0 << 0.0;
        QTest::newRow("a largest share of 0.95 is not flat")
            << print(palette({0.95, 0.05}), 0) << print(palette({0.95, 0.05}), 0) << 1.0 << 1.0;
        QTest::newRow("two zero hashes of images that are not flat") << print(mixed, 0) << print(mixed, 0) << 1.0 << 1.0;
        // 0.75 is 1 - 4/16, not 1 - 4/10: with few bits set the divisor does not drop to their
        // number, so a handful of bits cannot swing the result as much.
        QTest::newRow("4 of 10 bits differ") << print(mixed, ten) << print(mixed, tenLessFour) << 1.0 << 0.75;
        // With 20 bits set the divisor is their number: 1 - 4/20 = 0.8.
        QTest::newRow("4 of 20 bits differ") << print(mixed, twenty) << print(mixed, twentyLessFour) << 1.0 << 0.8;
        // 0.5 + 0.32 + 0 = 0.82; the third bin is empty on one side and adds nothing.
        QTest::newRow("overlap is the sum of the smaller shares")
            << print(palette({0.5, 0.5}), 0) << print(palette({0.5, 0.32, 0.18}), 0) << 0.82 << 1.0;
    }
    void measures()
    {
        QFETCH(Fingerprint, a);
        QFETCH(Fingerprint, b);
        QFETCH(double, colours);
        QFETCH(double, shape);
        QVERIFY(qAbs(Fingerprints::colourOverlap(a.palette, b.palette) - colours) < 1e-9);
        QVERIFY(qAbs(Fingerprints::shapeSimilarity(a, b) - shape) < 1e-9);
    }

    // The app's icon and screenshot are local; each store app's come from the loopback image host.
    void imagesFromTheImageHost_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reading"); // the icon reading; the screenshot one has the same figures
        QTest::addColumn<QStringList>("matches");
        QTest::newRow("identical") << "/identical.png" << "icon colours 1.00, shape 1.00"
                                   << QStringList{"The icons look very alike",
                                                  "Screenshots share the colour scheme and layout"};
        // An empty reading skips the check of exact figures, since scaling from another size can
        // change edge pixels a little. The reasons must still be the same.
        QTest::newRow("resized") << "/resized.png" << QString()
                                 << QStringList{"The icons look very alike",
                                                "Screenshots share the colour scheme and layout"};
        // The new colours fall into other bins (31 and 4 instead of 52 and 1), but light stays
        // lighter than dark, so the hash is unchanged. Equal shape alone is no reason for an icon,
        // while equal layout is one for screenshots.
        QTest::newRow("recoloured") << "/recoloured.png" << "icon colours 0.00, shape 1.00"
                                    << QStringList{"Screenshots are laid out almost the same way"};
        QTest::newRow("different") << "/different.jpg" << QString() << QStringList();
    }
    void imagesFromTheImageHost()
    {
        QFETCH(QString, path);
        QFETCH(QString, reading);
        QFETCH(QStringList, matches);
        const QColor light(230, 90, 40);
        const QColor dark(30, 20, 70);
        LoopbackServer host;
        QVERIFY(host.start());
        // Every answer is labelled as PNG, the JPEG too, so decoding has to go by the bytes.
        const auto image = [](const QByteArray &body) {
            return ScriptedAnswer{200, {{"Content-Type", "image/png"}}, body, 0};
        };
        host.route("GET", "/identical.png", image(encoded(picture(120, 120, light, dark))));
        host.route("GET", "/resized.png", image(encoded(picture(512, 512, light, dark))));
        host.route("GET", "/recoloured.png", image(encoded(picture(120, 120, QColor(120, 240, 250), QColor(0, 70, 0)))));
        host.route("GET", "/different.jpg",
                   image(encoded(picture(300, 300, QColor(250, 250, 250), QColor(140, 140, 140), true), "JPEG")));
        QNetworkAccessManager session;
        // The engine is given a pointer to the session, which is declared first and so destroyed
        // after it.
        const Engine engine(&session);

        Subject app = subject(QStringLiteral("me"), true);
        app.icon = encoded(picture(120, 120, light, dark));
        app.screenshots = {encoded(picture(120, 120, light, dark))};
        Subject store = subject(QStringLiteral("store-1"), false);
        store.iconURL = host.baseURL().toString() + path;
        // Icon and screenshot share one address, so both readings of a row must show the same
        // figures.
        store.screenshotURLs = {host.baseURL().toString() + path};
        const Engine::Report report = QCoro::waitFor(engine.run(app, {store}));

        QCOMPARE(report.items.size(), 1);
        const Engine::Item &item = report.items.first();
        QCOMPARE(item.matches, matches);
        QVERIFY(!item.iconData);
        // One separator means two readings, icon and screenshots. In the row without reasons, this
        // is what shows that the images were fetched and decoded at all.
        QCOMPARE(item.measured.count(QStringLiteral("; ")), 1);
        if (!reading.isEmpty()) {
            QVERIFY2(item.measured.startsWith(reading), qPrintable(item.measured));
            // Turns "icon colours 1.00, shape 1.00" into "colours 1.00, layout 1.00", the ending
            // of the screenshot reading.
            QVERIFY2(item.measured.endsWith(reading.mid(5).replace(QStringLiteral("shape"), QStringLiteral("layout"))),
                     qPrintable(item.measured));
        }
        // For this store app, two reasons make it close, one gives some overlap and none leaves it
        // distinct.
        QCOMPARE(item.level, matches.size() >= 2 ? Engine::Level::close
                             : matches.isEmpty()  ? Engine::Level::distinct
                                                  : Engine::Level::someOverlap);
        // One request for the icon and one for the screenshot, although the address is the same.
        // The app's own images are local and cause none.
        QCOMPARE(host.requests().size(), 2);
    }

    void downloadsTakeOnlyAnsweredImagesOverHttp()
    {
        LoopbackServer host;
        QVERIFY(host.start());
        const QByteArray shot = encoded(picture(90, 160, Qt::white, Qt::darkBlue));
        // The body is a valid image, so only the status can be the ground for refusing it. The
        // same goes for the 404 route.
        host.route("GET", "/moved", ScriptedAnswer{304, {}, shot, 0});
        host.route("GET", "/gone", ScriptedAnswer{404, {{"Content-Type", "image/png"}}, shot, 0});
        host.route("GET", "/shot", ScriptedAnswer{200, {{"Content-Type", "image/png"}}, shot, 0});
        host.route("GET", "/slow", ScriptedAnswer{200, {{"Content-Type", "image/png"}}, shot, 3000});
        QNetworkAccessManager session;
        const QString base = host.baseURL().toString();

        // The engine gives up after 300 ms, well before the slow route answers at 3000.
        const Engine engine(&session, 300);
        QVERIFY(!QCoro::waitFor(engine.download(base + "/moved")));
        QVERIFY(!QCoro::waitFor(engine.download(base + "/gone")));
        QVERIFY(!QCoro::waitFor(engine.download(base + "/slow")));
        QVERIFY(!QCoro::waitFor(engine.download("ftp://127.0.0.1/shot")));
        QVERIFY(!QCoro::waitFor(engine.download("file:///etc/hostname")));
        QVERIFY(!QCoro::waitFor(engine.download("not a url")));
        // The same picture with status 200 and no delay arrives byte for byte, so the refusals
        // above come from status, delay or scheme and not from the image.
        QCOMPARE(QCoro::waitFor(engine.download(base + "/shot")), std::optional<QByteArray>(shot));

        // Local screenshots that do not decode fall back to the addresses: the first three only,
        // a refused one skipped; the app has no screenshots, so no reading comes of them.
        host.clearRequests();
        Subject store = subject(QStringLiteral("store-1"), false);
        store.screenshots = {QByteArray("broken")};
        // The refused gopher address uses up one of the three places, so the fourth and fifth are
        // not asked. Their query strings would give them away in the list of requests.
        store.screenshotURLs = {base + "/moved", "gopher://127.0.0.1/x", base + "/shot", base + "/shot?4",
                                base + "/shot?5"};
        const Engine::Item item = QCoro::waitFor(
            engine.measure(store, std::nullopt, {}, std::nullopt, 0.2));
        QCOMPARE(item.level, Engine::Level::distinct);
        QCOMPARE(item.measured, QString());
        QStringList asked;
        for (const RecordedRequest &request : host.requests())
            asked.append(request.path + (request.rawQuery.isEmpty() ? QString() : "?" + request.rawQuery));
        // The 304 address is on the list because it is refused only once answered; the gopher
        // address never becomes a request here.
        QCOMPARE(asked, (QStringList{"/moved", "/shot"}));
    }

    // Each measurement yields a strong reason, a weak one or none. An own app is close with one
    // strong or two weak reasons. A store app needs two strong ones, and any smaller number or
    // weaker mix leaves it at some overlap.
    void verdicts_data()
    {
        QTest::addColumn<bool>("own");
        QTest::addColumn<std::optional<TextMatch>>("text");
        QTest::addColumn<double>("sameJob");
        QTest::addColumn<Fingerprint>("icon");       // against a fixed app icon
        QTest::addColumn<Fingerprint>("screenshot"); // against a fixed app screenshot
        QTest::addColumn<QStringList>("matches");
        QTest::addColumn<Engine::Level>("level");

        // The empty palette is the mark for a missing image; the test turns it into an absent icon
        // or an empty list of screenshots.
        const Fingerprint none = print({}, 0); // no icon or screenshot for the subject
        // Against the app icon (25 bits set) and the app screenshot (20 bits set) of the test below.
        const Fingerprint iconClose = print(palette({0.5, 0.32, 0.18}), hashes(25, 3).second); // 0.82, 0.88
        // Against an app icon split 0.5 and 0.5, the colours give 0.5 + 0.4 = 0.9 and the shape 1
        // - 5/25 = 0.8.
        const Fingerprint iconWeak = print(palette({0.5, 0.4, 0.1}), hashes(25, 5).second);    // 0.9, 0.8
        const Fingerprint iconApart = print(palette({0.5, 0.34, 0.16}), hashes(25, 5).second); // 0.84, 0.8
        // The hash has none of the app screenshot's 20 bits, so the layout is 1 - 20/20 = 0 and
        // only the colours can give a reason.
        const Fingerprint shotWeakColours = print(palette({0.5, 0.4}), 0);                     // 0.9, 0
        const QString copiedAll = QStringLiteral("Whole passages of the description are the same, word for word");
        const QString copiedSome = QStringLiteral("Some sentences of the description are the same, word for word");
        const QString sameKind = QStringLiteral("Describes the same kind of app as this one");
        const QString icons = QStringLiteral("The icons look very alike");
        const QString iconsWeak = QStringLiteral("Similar icon colours and shape");
        const QString shotColours = QStringLiteral("Very similar screenshot colours");
        using L = Engine::Level;
        const auto text = [](double topic, double copied) { return std::optional<TextMatch>(TextMatch{topic, copied}); };
        const std::optional<TextMatch> noText;

        QTest::newRow("nothing measured") << false << noText << 0.2 << none << none << QStringList() << L::distinct;
        QTest::newRow("copied 0.35 is strong: one strong reason is some overlap for a store app")
            << false << text(0.3, 0.35) << 0.2 << none << none << QStringList{copiedAll} << L::someOverlap;
        QTest::newRow("copied 0.12 is weak") << false << text(0.3, 0.12) << 0.2 << none << none
                                             << QStringList{copiedSome} << L::someOverlap;
        QTest::newRow("copied 0.1199 is nothing")
            << false << text(0.3, 0.1199) << 0.2 << none << none << QStringList() << L::distinct;
        // Store apps are expected to share the topic, so it is measured but gives no reason. Only
        // for own apps does it count.
        QTest::newRow("a store app's topic gives no reason however high")
            << false << text(0.99, 0) << 0.2 << none << none << QStringList() << L::distinct;
        QTest::newRow("two strong reasons make a store app close")
            << false << text(0.3, 0.5) << 0.2 << iconClose << none << QStringList{copiedAll, icons} << L::close;
        QTest::newRow("three weak reasons leave a store app at some overlap")
            << false << text(0.3, 0.2) << 0.2 << iconWeak << shotWeakColours
            << QStringList{copiedSome, iconsWeak, shotColours} << L::someOverlap;
        // The colours are higher than in the close icon (0.82) but the shape is lower, and for the
        // weak reason, which 0.9 with the same shape earns, the colours fall short.
        QTest::newRow("icon colours 0.84 and shape 0.8 are nothing")
            << false << noText << 0.2 << iconApart << none << QStringList() << L::distinct;
        QTest::newRow("own app at the same-job level 0.2 is weak, so some overlap")
            << true << text(0.2, 0) << 0.2 << none << none << QStringList{sameKind} << L::someOverlap;
        QTest::newRow("own app at 0.39 with level 0.25 is still weak")
            << true << text(0.39, 0) << 0.25 << none << none << QStringList{sameKind} << L::someOverlap;
        // With the same level as the row before, only the topic changes: the step from weak to
        // strong lies between 0.39 and 0.4.
        QTest::newRow("own app at 0.4 with level 0.25 is strong, so close")
            << true << text(0.4, 0) << 0.25 << none << none << QStringList{sameKind} << L::close;
        QTest::newRow("own app below the level has no topic reason")
            << true << text(0.19, 0) << 0.2 << none << none << QStringList() << L::distinct;
        // The icon reason is strong and moves to the front. The weak ones keep the order of the
        // checks: copied text, then topic.
        QTest::newRow("own app with two weak reasons is close, strong ones listed first")
            << true << text(0.2, 0.12) << 0.2 << iconClose << none << QStringList{icons, copiedSome, sameKind}
            << L::close;
        // With nothing strong to move forward, the topic stays before the icon, which is the order
        // of the checks.
        QTest::newRow("own app with two weak reasons and nothing strong")
            << true << text(0.2, 0) << 0.2 << iconWeak << none << QStringList{sameKind, iconsWeak} << L::close;
    }
    void verdicts()
    {
        QFETCH(bool, own);
        QFETCH(std::optional<TextMatch>, text);
        QFETCH(double, sameJob);
        QFETCH(Fingerprint, icon);
        QFETCH(Fingerprint, screenshot);
        QFETCH(QStringList, matches);
        QFETCH(Engine::Level, level);
        const Fingerprint appIcon = print(palette({0.5, 0.5}), hashes(25, 0).first);
        const Fingerprint appShot = print(palette({0.5, 0.5}), hashes(20, 0).first);
        // Turns the empty-palette mark into an absent value, so that the engine sees a missing
        // image and not an empty fingerprint.
        const auto some = [](const Fingerprint &f) { return f.palette.isEmpty() ? std::nullopt : std::optional(f); };
        // Comparing is static and takes finished fingerprints, so no session, server or image is
        // needed here.
        const Engine::Item item = Engine::compare(subject("x", own), appIcon, {appShot}, some(icon),
                                                  some(screenshot) ? QList<Fingerprint>{screenshot} : QList<Fingerprint>(),
                                                  sameJob, text);
        QCOMPARE(item.matches, matches);
        QCOMPARE(item.level, level);
    }

    void screenshotsAreComparedBestAgainstEach()
    {
        // Each of the app's screenshots takes its best colours and its best layout among the
        // subject's, and the two are averaged over the app's screenshots.
        const QList<Fingerprint> mine{print(palette({0.5, 0.5}), hashes(20, 0).first), print(palette({0.3, 0.5}), 0)};
        const QList<Fingerprint> theirs{print(palette({0.3, 0.5}), 0), print(palette({0.5, 0.3}), hashes(20, 2).second)};
        const Engine::Item item =
            Engine::compare(subject("x", false), std::nullopt, mine, std::nullopt, theirs, 0.2, std::nullopt);
        // Colours: both of the app's screenshots find 0.8 at best. Layout: the first finds 1 -
        // 2/20 = 0.9 in the second of theirs, and the other finds 1 with the first of theirs, as
        // both hashes are zero. The averages are 0.80 and 0.95.
        QCOMPARE(item.measured, QStringLiteral("screenshot colours 0.80, layout 0.95"));
        // Layout at 0.95 is a reason and colours at 0.80 are none, which leaves a single one.
        QCOMPARE(item.matches, QStringList{"Screenshots are laid out almost the same way"});
        QCOMPARE(item.level, Engine::Level::someOverlap);
        QVERIFY(!item.topic);
    }

    void measuredReadsInCheckOrder()
    {
        const auto [twentyFive, twentyFiveLessThree] = hashes(25, 3);
        const Engine::Item item = Engine::compare(
            subject("x", false), print(palette({0.5, 0.5}), twentyFive), {print(palette({0.5, 0.5}), 0)},
            print(palette({0.5, 0.41, 0.09}), twentyFiveLessThree), {print(palette({0.4, 0.4, 0.2}), 0)}, 0.31,
            TextMatch{0.42, 0.05});
        // The readings are text, icon and screenshots, joined by semicolons. Values too low to
        // give a reason, like copied 0.05, are still shown. Icon colours are 0.5 + 0.41 = 0.91 and
        // the shape is 1 - 3/25 = 0.88.
        QCOMPARE(item.measured, QStringLiteral("description topic 0.42 (doing the same job here ≈ 0.31), copied word "
                                               "for word 0.05; icon colours 0.91, shape 0.88; screenshot colours 0.80, "
                                               "layout 1.00"));
        QCOMPARE(item.topic, std::optional<double>(0.42));
    }

    void comparableAndSameJob_data()
    {
        QTest::addColumn<QList<double>>("topics"); // of store apps, each with copied 0 unless listed below
        QTest::addColumn<double>("copiedOfLast");
        QTest::addColumn<int>("leftOut");
        QTest::addColumn<double>("level");
        // The cut is 0.35 of the best topic, so 0.17 falls just below 0.175. The same-job level is
        // 0.8 of the average topic, and the app that is left out still counts towards it.
        QTest::newRow("best 0.5 cuts at 0.175") << QList<double>{0.5, 0.17} << 0.1 << 1 << 0.8 * 0.335;
        // Same topics, but enough copied text keeps an app in the comparison however far off its
        // topic is.
        QTest::newRow("copied 0.12 keeps it") << QList<double>{0.5, 0.17} << 0.12 << 0 << 0.8 * 0.335;
        // 0.35 * 0.05 would be 0.0175, but the cut does not go below 0.03, so 0.029 is out.
        QTest::newRow("best 0.05 cuts at 0.03") << QList<double>{0.05, 0.029} << 0.0 << 1 << 0.15;
        // The lowest cut of 0.03 does not apply when no app has a topic in common, or everything
        // would be left out.
        QTest::newRow("best 0 keeps all") << QList<double>{0.0, 0.0} << 0.0 << 0 << 0.15;
        // The three highest are 0.6, 0.5 and 0.4, averaging 0.5, and 0.8 of that is 0.4. The 0.1
        // is below the cut of 0.21.
        QTest::newRow("level from the top three") << QList<double>{0.6, 0.1, 0.5, 0.4} << 0.0 << 1 << 0.4;
        // 0.8 * 0.075 is 0.06, which is raised to the lowest level allowed.
        QTest::newRow("level raised to 0.15") << QList<double>{0.1, 0.05} << 0.0 << 0 << 0.15;
    }
    void comparableAndSameJob()
    {
        QFETCH(QList<double>, topics);
        QFETCH(double, copiedOfLast);
        QFETCH(int, leftOut);
        QFETCH(double, level);
        QList<Subject> others;
        QHash<QString, TextMatch> matches;
        for (qsizetype i = 0; i < topics.size(); ++i) {
            others.append(subject(QString::number(i), false));
            // Only the last topic carries copied text, since that is the app each row is about.
            matches.insert(QString::number(i), TextMatch{topics[i], i == topics.size() - 1 ? copiedOfLast : 0.0});
        }
        // An own app far off topic and an app without a text match always stay.
        others.append(subject("own", true));
        // This zero must not enter the average behind the level: the first row expects 0.335 from
        // two topics, not 0.67 divided by three.
        matches.insert("own", TextMatch{0.0, 0.0});
        others.append(subject("short", false));
        QCOMPARE(Engine::comparableSubjects(others, matches).size(), others.size() - leftOut);
        QVERIFY(qAbs(Engine::sameJobLevel(others, matches) - level) < 1e-9);
    }

    void textMatchesNeedFortyCharacters()
    {
        const QString forty = QStringLiteral("Track calories of every meal you cook!!");
        // The base text is one character short of the minimum; adding the "x" below reaches it
        // exactly.
        QCOMPARE(forty.size(), 39);
        const Subject store = subject("store-1", false, forty + QStringLiteral(" Track calories daily."));
        // The store text is long enough, so it is the app's own text that rules out a match.
        QVERIFY(Engine::textMatches(subject("me", true, forty), {store}).isEmpty());

        const Subject app = subject("me", true, forty + QStringLiteral("x"));
        const QHash<QString, TextMatch> matches =
            Engine::textMatches(app, {store, subject("store-2", false, QStringLiteral("Calories, meals, cooking."))});
        // The second store app has only 25 characters and gets no entry at all, rather than one
        // with zeros.
        QCOMPARE(matches.keys(), QStringList{"store-1"});
        QVERIFY(matches["store-1"].topic > 0.3);
    }

    void runReportsLeftOutNamesAndSorts()
    {
        QNetworkAccessManager session;
        const Engine engine(&session);
        // With nothing to compare, the run finishes with a default report and not with an error.
        QCOMPARE(QCoro::waitFor(engine.run(subject("me", true), {})), Engine::Report());

        const QString text = QStringLiteral("Plan meals for the week, count calories and build a shopping list from your recipes.");
        Subject near = subject("store-near", false, text);
        Subject twin = subject("own-twin", true, text);
        Subject away = subject("store-away", false,
                               QStringLiteral("Race motorbikes across desert tracks and tune engines between rounds."));
        // The order given is the reverse of the one expected, so the result cannot come out sorted
        // by chance.
        const Engine::Report report = QCoro::waitFor(engine.run(subject("me", true, text), {away, near, twin}));
        QCOMPARE(report.notComparable, QStringList{"store-away"});
        QStringList order;
        for (const Engine::Item &item : report.items)
            order.append(item.id);
        // Both texts are identical to the app's. Copied text is one strong reason, which makes the
        // own app close but leaves the store app at some overlap, so the own app comes first.
        QCOMPARE(order, (QStringList{"own-twin", "store-near"}));
        QCOMPARE(report.items.first().level, Engine::Level::close);
    }

    void itemOrder()
    {
        using L = Engine::Level;
        const auto item = [](const QString &id, L level, bool own, int reasons) {
            Engine::Item out;
            out.id = id;
            out.level = level;
            out.own = own;
            for (int i = 0; i < reasons; ++i)
                out.matches.append(QString::number(i));
            return out;
        };
        // The ids spell out level, owner and number of reasons, and the list starts out of order.
        QList<Engine::Item> items{item("overlap3", L::someOverlap, false, 3), item("storeClose2", L::close, false, 2),
                                  item("distinct", L::distinct, true, 0), item("ownClose1", L::close, true, 1),
                                  item("storeClose3", L::close, false, 3)};
        Engine::sort(items);
        QStringList ids;
        for (const Engine::Item &one : items)
            ids.append(one.id);
        // Level decides first, then own before store, then the number of reasons. One reason on an
        // own app beats three on a store app of the same level, and three reasons at some overlap
        // stay below two at close.
        QCOMPARE(ids, (QStringList{"ownClose1", "storeClose3", "storeClose2", "overlap3", "distinct"}));
        QCOMPARE(Engine::level(2), std::optional(L::close));
        // A number beyond the known levels gives an empty result instead of an invalid level.
        QVERIFY(!Engine::level(3));
    }
};

// Painting on a QImage without text needs no GUI application, so the core one is enough. The event
// loop that the network and coroutine tests wait on depends on it.
QTEST_GUILESS_MAIN(TestLookalike)
#include "tst_lookalike.moc"
