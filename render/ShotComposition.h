#pragma once

#include "ShotDevice.h"
#include "ShotDirection.h"
#include "ShotRender.h"
#include "ShotScene.h"

#include <QImage>
#include <QList>
#include <QSizeF>

#include <optional>

class QPainter;

// One screenshot of an assistant-designed set: the app's capture in a device on a backdrop, with
// its caption and optionally the mascot, at an exact canvas size. Some layouts continue one picture
// over neighbouring screenshots (span and spread pairs, the poster); each screenshot then draws its
// own slice. Every length is a fraction of the canvas, so it looks the same at any size.
class ShotComposition
{
public:
    ShotComposition(ShotDirection spec, QList<QImage> captures, qsizetype index, QSizeF size, QImage mascot = {});

    [[nodiscard]] const ShotDirection &spec() const { return m_spec; }
    [[nodiscard]] qsizetype index() const { return m_index; }
    [[nodiscard]] QSizeF size() const { return m_size; }

    // U = min(0.56 × H, W).
    [[nodiscard]] double unit() const;
    // W ÷ H, or W when H is not above 1.
    [[nodiscard]] double aspect() const;
    [[nodiscard]] bool isLandscape() const;
    [[nodiscard]] ShotDevice::Kind deviceKind() const;
    // The direction with the caption style of this screenshot (of the first half of its pair) over it.
    [[nodiscard]] ShotDirection style() const;
    // The caption at the index, or an empty one.
    [[nodiscard]] ShotDirection::Caption caption() const;
    // The capture at the index; none past the captures (the device then has phone proportions).
    [[nodiscard]] QImage capture() const;
    [[nodiscard]] QSizeF captureSize() const;
    [[nodiscard]] bool isSpanLeft() const;
    [[nodiscard]] bool isSpanRight() const;
    [[nodiscard]] bool isSpreadHalf() const;
    [[nodiscard]] bool isPoster() const;
    // "caption_only", "classic", "hero_bleed" or the resolved style's layout.
    [[nodiscard]] QString layoutMode() const;
    // Height ÷ width of a device drawn around a capture of that size in the resolved style.
    [[nodiscard]] double deviceAspect(QSizeF captureSize) const;
    [[nodiscard]] double deviceAspect() const;

    // The places of everything this screenshot draws.
    [[nodiscard]] ShotScene scene() const;
    // Draws the screenshot into (0, 0, W, H).
    void paint(QPainter &painter) const;

    // The screenshot as an opaque sRGB PNG of exactly width × height pixels.
    [[nodiscard]] static std::optional<RenderedPNG> renderPNG(const ShotComposition &composition, double width,
                                                              double height);
    // Every screenshot of a set as renderPNG makes it, in order, a few at a time on other threads.
    [[nodiscard]] static QList<std::optional<RenderedPNG>> renderSetPNG(const QList<ShotComposition> &set, double width,
                                                                        double height);

private:
    [[nodiscard]] std::optional<std::pair<QString, bool>> pairPosition() const;
    [[nodiscard]] QImage captureAt(qsizetype i) const;
    [[nodiscard]] QSizeF captureSizeAt(qsizetype i) const;
    [[nodiscard]] std::shared_ptr<const ShotCaptionContent> captionBlock(double width) const;
    void addCaptionOnly(ShotScene &scene) const;
    void addClassic(ShotScene &scene) const;
    void addStacked(ShotScene &scene) const;
    void addSpread(ShotScene &scene) const;
    void addPoster(ShotScene &scene) const;
    void addSpanDevice(ShotScene &scene) const;
    void addMascot(ShotScene &scene) const;

    ShotDirection m_spec;
    QList<QImage> m_captures;
    qsizetype m_index;
    QSizeF m_size;
    QImage m_mascot;
};
