#include "CreativeComposition.h"

#include "ShotCaption.h"
#include "ShotFonts.h"
#include "ShotPalette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

} // namespace

CreativeComposition::CreativeComposition(CreativeDirection direction, QList<QImage> screens, QSizeF size)
    : m_direction(std::move(direction))
    , m_screens(std::move(screens))
    , m_size(size)
{
}

bool CreativeComposition::isWide() const
{
    const double ratio = m_size.height() > 1 ? m_size.width() / m_size.height() : m_size.width();
    return ratio > 2;
}

QList<QImage> CreativeComposition::pickedScreens() const
{
    QList<QImage> out;
    for (qsizetype index : m_direction.chosenScreens(m_screens.size()))
        out.append(m_screens.at(index));
    return out;
}

ShotDevice::Kind CreativeComposition::kindFor(QSizeF screen)
{
    const double r = screen.height() > 1 ? screen.width() / screen.height() : screen.width();
    return ShotDevice::kindForRatio(r);
}

double CreativeComposition::framedRatio(QSizeF screen, ShotDevice::Kind kind) const
{
    const double q = screen.width() > 1 ? screen.height() / screen.width() : screen.height();
    if (!m_direction.look.deviceFrame)
        return q;
    switch (kind) {
    case ShotDevice::Kind::Phone:
        return 0.916 * q + 0.084;
    case ShotDevice::Kind::Tablet:
        return 0.928 * q + 0.072;
    case ShotDevice::Kind::Laptop:
        return 0.956 * q + 0.022 + 0.034 + 0.045;
    }
    return q;
}

double CreativeComposition::deviceHeight(const QImage &screen, double width) const
{
    const QSizeF size = ShotDevice::pointSize(screen);
    return width * framedRatio(size, kindFor(size));
}

double CreativeComposition::deviceWidth(const std::optional<QImage> &screen, double height) const
{
    if (!screen)
        return height / std::max(framedRatio(QSizeF(9, 19.5), ShotDevice::Kind::Phone), 0.1);
    const QSizeF size = ShotDevice::pointSize(*screen);
    return height / std::max(framedRatio(size, kindFor(size)), 0.1);
}

ShotScene::Device CreativeComposition::device(const QImage &screen, double width, QPointF centre, double degrees) const
{
    const QSizeF size = ShotDevice::pointSize(screen);
    const ShotDevice drawn(screen, size, kindFor(size), m_direction.look.deviceFrame, m_direction.look.frameColor, width);
    return ShotScene::Device{drawn, centre, degrees, std::nullopt};
}

void CreativeComposition::addGlow(ShotScene &scene, QPointF centre, double diameter) const
{
    const ShotPalette palette = ShotPalette::fromDirection(m_direction.look);
    if (!palette.darkBackground || !(diameter > 0))
        return;
    scene.elements.append(ShotScene::Glow{QRectF(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter),
                                          0.12 * m_size.height(), ShotColor::withOpacity(palette.accent, 0.45)});
}

void CreativeComposition::addText(ShotScene &scene, double headlineSize, Qt::Alignment alignment, double width,
                                  QPointF centre) const
{
    // The headline block is a caption without a badge whose subline is 0.42 × the headline size and
    // whose spacing is 0.22 × it; the caption content's unit is chosen so that both come out so.
    ShotDirection::Caption caption;
    caption.headline = m_direction.headline;
    caption.highlight = m_direction.highlight;
    caption.subline = m_direction.subline;
    const double unit = 11.0 * headlineSize; // 0.02 × unit = 0.22 × s
    auto content = std::make_shared<ShotCaptionContent>(caption, m_direction.look,
                                                        ShotPalette::fromDirection(m_direction.look), alignment,
                                                        headlineSize, unit, width, 0.42 * headlineSize);
    scene.elements.append(ShotScene::Caption{content, QPointF(centre.x() - width / 2, centre.y() - content->height() / 2)});
}

ShotScene CreativeComposition::scene() const
{
    ShotScene scene;
    scene.size = m_size;
    const double w = m_size.width();
    const double h = m_size.height();
    const bool wide = isWide();
    const bool left = m_direction.side == QLatin1String("left");
    scene.backdrop = ShotBackdrop{m_direction.look, ShotPalette::fromDirection(m_direction.look), m_size, 0, 1};
    const QList<QImage> picked = pickedScreens();
    const std::optional<QImage> first = picked.isEmpty() ? std::nullopt : std::optional<QImage>(picked.first());
    const QString &layout = m_direction.layout;

    if (layout == QLatin1String("fan")) {
        const qsizetype n = std::min<qsizetype>(picked.size(), wide ? 5 : 3);
        const double c = double(n - 1) / 2;
        const double base = deviceWidth(first, (wide ? 0.95 : 0.78) * h);
        const double spacing = (wide ? 0.95 : 0.62) * base;
        addGlow(scene, QPointF(0.5 * w, 0.75 * h), 2.4 * base);
        struct Placed {
            ShotScene::Device device;
            double z;
        };
        QList<Placed> placed;
        for (qsizetype i = 0; i < n; ++i) {
            const double d = double(i) - c;
            const double width = d == 0 ? base : 0.92 * base;
            const double y = (wide ? 0.33 : 0.36) * h + 0.5 * deviceHeight(picked.at(i), base) + 0.05 * h * std::abs(d);
            placed.append({device(picked.at(i), width, QPointF(0.5 * w + d * spacing, y), (wide ? 7 : 9) * d),
                           10 - std::abs(d)});
        }
        std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) { return a.z < b.z; });
        for (const Placed &p : placed)
            scene.elements.append(p.device);
        addText(scene, (wide ? 0.12 : 0.085) * h, Qt::AlignHCenter, 0.8 * w, QPointF(0.5 * w, 0.15 * h));
    } else if (layout == QLatin1String("row")) {
        const qsizetype n = std::min<qsizetype>(picked.size(), wide ? 4 : 2);
        const double gap = 0.035 * h;
        const double share = wide ? 0.58 : 0.5;
        const double most = n >= 2 ? (share * w - double(n - 1) * gap) / double(n) : share * w - double(std::max<qsizetype>(n - 1, 0)) * gap;
        const double base = std::min(deviceWidth(first, 0.9 * h), most);
        const double row = double(n) * base + double(std::max<qsizetype>(n - 1, 0)) * gap;
        const double x0 = left ? 0.05 * w : 0.95 * w - row;
        for (qsizetype i = 0; i < n; ++i) {
            const double y = (i % 2 == 0 ? 0.16 : 0.24) * h + 0.5 * deviceHeight(picked.at(i), base);
            scene.elements.append(device(picked.at(i), base, QPointF(x0 + 0.5 * base + double(i) * (base + gap), y), 0));
        }
        const double width = 0.84 * w - row;
        addText(scene, (wide ? 0.12 : 0.085) * h, Qt::AlignLeft, width,
                QPointF(left ? 0.94 * w - 0.5 * width : 0.06 * w + 0.5 * width, 0.4 * h));
    } else if (layout == QLatin1String("hero")) {
        const double x0 = left ? 0.25 * w : 0.75 * w;
        const double base = std::min((wide ? 0.3 : 0.34) * w, deviceWidth(first, (wide ? 1.25 : 1.1) * h));
        addGlow(scene, QPointF(x0, 0.65 * h), 1.8 * base);
        if (first)
            scene.elements.append(device(*first, base, QPointF(x0, 0.12 * h + 0.5 * deviceHeight(*first, base)), left ? -9 : 9));
        const double width = (wide ? 0.5 : 0.46) * w;
        addText(scene, (wide ? 0.17 : 0.12) * h, Qt::AlignLeft, width,
                QPointF(left ? 0.94 * w - 0.5 * width : 0.06 * w + 0.5 * width, 0.4 * h));
    } else {
        const qsizetype n = std::min<qsizetype>(picked.size(), 2);
        const double base = deviceWidth(first, (wide ? 1.05 : 0.95) * h);
        const double x0 = left ? 0.27 * w : 0.73 * w;
        addGlow(scene, QPointF(x0, 0.6 * h), 1.6 * base);
        // The first screen lies on top: the second is drawn first.
        for (qsizetype i = n - 1; i >= 0; --i) {
            const double x = n == 2 ? (i == 0 ? x0 - 0.36 * base : x0 + 0.36 * base) : x0;
            const double degrees = n == 2 ? (i == 0 ? -6 : 6) : 0;
            const double y = 0.17 * h + 0.5 * deviceHeight(picked.at(i), base) + (i == 1 ? 0.06 * h : 0);
            scene.elements.append(device(picked.at(i), base, QPointF(x, y), degrees));
        }
        const double width = (wide ? 0.44 : 0.38) * w;
        addText(scene, (wide ? 0.14 : 0.1) * h, Qt::AlignLeft, width,
                QPointF(left ? 0.94 * w - 0.5 * width : 0.06 * w + 0.5 * width, 0.4 * h));
    }
    return scene;
}

void CreativeComposition::paint(QPainter &painter) const
{
    scene().paint(painter);
}

std::optional<RenderedPNG> CreativeComposition::renderCreativePNG(const CreativeComposition &composition, double width,
                                                                  double height)
{
    return ShotRender::render(composition.size(), width, height,
                              [&](QPainter &painter) { composition.paint(painter); });
}
