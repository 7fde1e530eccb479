#include "HexColor.h"
#include "KibRenderer.h"
#include "NobiMood.h"
#include "NobiPalette.h"
#include "Theme.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>

Q_DECLARE_METATYPE(NobiMood)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

QImage render(const KibRenderer &renderer, QSize size, bool tight)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.draw(painter, size, tight);
    return image;
}

QImage over(const QImage &image, const QColor &background)
{
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(background);
    QPainter painter(&result);
    painter.drawImage(0, 0, image);
    return result;
}

void save(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELMO_RENDER_DIR");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(name));
}

} // namespace

class TestMascot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One sheet per mood for looking at: still and at 1.3 s, light and dark, at 320 and 120 points.
    void renders()
    {
        if (qEnvironmentVariableIsEmpty("VELMO_RENDER_DIR"))
            QSKIP("VELMO_RENDER_DIR names no folder for the renders");
        for (NobiMood mood : Nobi::allMoods) {
            QImage sheet(4 * 320, 2 * 320 + 120, QImage::Format_ARGB32_Premultiplied);
            sheet.fill(Qt::gray);
            QPainter painter(&sheet);
            int column = 0;
            for (bool dark : {false, true}) {
                const Theme theme(dark ? ColorScheme::dark : ColorScheme::light, NobiPalette::standard());
                for (std::optional<double> t : {std::optional<double>(), std::optional<double>(1.3)}) {
                    const KibRenderer r{.mood = mood, .P = NobiPalette::standard(), .t = t,
                                        .bubble = mood == NobiMood::wave ? std::optional(QStringLiteral("Hi!")) : std::nullopt,
                                        .look = std::nullopt};
                    painter.drawImage(column * 320, 0, over(render(r, {320, 320}, false), theme.base));
                    painter.drawImage(column * 320, 320, over(render(r, {320, 320}, true), theme.base));
                    painter.drawImage(column * 320, 640, over(render(r, {120, 120}, false), theme.base));
                    painter.drawImage(column * 320 + 140, 640, over(render(r, {120, 120}, true), theme.base));
                    ++column;
                }
            }
            painter.end();
            save(sheet, QStringLiteral("mascot-%1.png").arg(Nobi::rawValue(mood)));
        }
    }
};

QTEST_MAIN(TestMascot)
#include "tst_mascot.moc"
