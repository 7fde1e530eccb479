#pragma once

#include "ShotDirection.h"
#include "ShotPalette.h"
#include "ShotText.h"

#include <QFont>

#include <memory>
#include <optional>

class QPainter;

namespace ShotCaption {

// A headline as drawn: upper-cased when asked, with the first case-insensitive match of the
// highlight (upper-cased the same way) as the emphasised run; no run when it is empty or absent.
struct Headline {
    QString text;
    std::optional<std::pair<qsizetype, qsizetype>> run; // start, length
};
[[nodiscard]] Headline headline(const QString &text, const QString &highlight, bool uppercase);

// "black" and "bold" name their weights; every other word is heavy.
[[nodiscard]] QFont::Weight headlineWeight(const QString &word);

// The emphasis of a headline's run: a marker (accent behind onAccent) or accent-coloured text.
[[nodiscard]] std::optional<ShotTextEmphasis> emphasis(const Headline &headline, const ShotPalette &palette);

} // namespace ShotCaption

// The badge, headline and subline of one caption, stacked in a given width.
class ShotCaptionContent
{
public:
    // `style` is the resolved direction of the screenshot; `headlineSize` is S; `unit` is U, which
    // sets the spacing (0.02 × U), the badge and, unless given, the subline's size (0.043 × U).
    ShotCaptionContent(const ShotDirection::Caption &caption, const ShotDirection &style, const ShotPalette &palette,
                       Qt::Alignment alignment, double headlineSize, double unit, double width,
                       std::optional<double> sublineSize = std::nullopt);

    [[nodiscard]] double width() const { return m_width; }
    [[nodiscard]] double height() const { return m_height; }
    [[nodiscard]] const ShotText &headlineText() const { return *m_headline; }
    [[nodiscard]] bool hasBadge() const { return m_badge != nullptr; }
    [[nodiscard]] bool hasSubline() const { return m_subline != nullptr; }
    void paint(QPainter &painter, QPointF topLeft) const;

private:
    [[nodiscard]] double alignedX(double itemWidth) const;

    ShotPalette m_palette;
    Qt::Alignment m_alignment;
    double m_unit;
    double m_width;
    double m_height = 0;
    std::unique_ptr<ShotText> m_badge;
    QSizeF m_badgeSize;
    std::unique_ptr<ShotText> m_headline;
    std::unique_ptr<ShotText> m_subline;
};

// The poster's inverted caption box: text in the background colour on the caption colour.
class ShotPosterLabel
{
public:
    ShotPosterLabel(const ShotDirection::Caption &caption, const ShotDirection &spec, const ShotPalette &palette,
                    double unit, double maxWidth);

    [[nodiscard]] QSizeF size() const { return m_size; }
    [[nodiscard]] const ShotText &headlineText() const { return *m_headline; }
    void paint(QPainter &painter, QPointF centre) const;

private:
    ShotPalette m_palette;
    double m_unit;
    QSizeF m_size;
    std::unique_ptr<ShotText> m_headline;
    std::unique_ptr<ShotText> m_subline;
};
