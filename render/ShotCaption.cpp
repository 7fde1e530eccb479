/*
 * Turns a caption's strings, style and palette into measured text blocks and paints them, either
 * as a column of badge, headline and subline or as a bordered label centred on a point. Both
 * classes do their measuring in the constructor and keep the result, so a caller can learn the
 * size before choosing where to paint. Each paint method walks down the same offsets again from
 * the stored unit, so a spacing factor changed in a constructor must change in its paint method
 * too. Both get the headline's highlighted run from the same search.
 */
#include "ShotCaption.h"

#include "ShotBlur.h"
#include "ShotFonts.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace ShotCaption {

// The case change comes before the search because upper-casing can alter a string's length ("ß"
// becomes "SS"), so the run's offsets hold for the returned text, not for the input. Only the
// first match counts: "Track Every Run" with "every" gives start 6, length 5.
Headline headline(const QString &text, const QString &highlight, bool uppercase)
{
    Headline out{uppercase ? text.toUpper() : text, std::nullopt};
    const QString phrase = uppercase ? highlight.toUpper() : highlight;
    // An empty phrase would match at position 0 and yield a run of length zero.
    if (phrase.isEmpty())
        return out;
    const qsizetype at = out.text.indexOf(phrase, 0, Qt::CaseInsensitive);
    if (at >= 0)
        out.run = std::make_pair(at, phrase.size());
    return out;
}

// Any other word, the empty one included, falls back to ExtraBold.
QFont::Weight headlineWeight(const QString &word)
{
    if (word == QLatin1String("black"))
        return QFont::Black;
    if (word == QLatin1String("bold"))
        return QFont::Bold;
    return QFont::ExtraBold;
}

std::optional<ShotTextEmphasis> emphasis(const Headline &headline, const ShotPalette &palette)
{
    if (!headline.run)
        return std::nullopt;
    ShotTextEmphasis out{headline.run->first, headline.run->second, palette.accent, std::nullopt};
    // A marker fills the run's background with the accent, so the letters must leave that colour
    // or they would vanish into it.
    if (palette.markerHighlight) {
        out.foreground = palette.onAccent;
        out.background = palette.accent;
    }
    return out;
}

} // namespace ShotCaption

ShotCaptionContent::ShotCaptionContent(const ShotDirection::Caption &caption, const ShotDirection &style,
                                       const ShotPalette &palette, Qt::Alignment alignment, double headlineSize,
                                       double unit, double width, std::optional<double> sublineSize)
    : m_palette(palette)
    , m_alignment(alignment)
    , m_unit(unit)
    , m_width(std::max(width, 1.0))
{
    const double spacing = 0.02 * unit;
    double y = 0;
    if (!caption.badge.isEmpty()) {
        const double padX = 0.03 * unit;
        const double padY = 0.013 * unit;
        ShotTextStyle badge{ShotFonts::shotFont(QStringLiteral("rounded"), 0.034 * unit, QFont::Bold), 0,
                            palette.onAccent, Qt::AlignLeft, 1, 1};
        // The pill hugs its text: the wrap width leaves room for the padding on both sides, and
        // the pill is then sized from the width really used.
        m_badge = std::make_unique<ShotText>(caption.badge, badge, std::max(m_width - 2 * padX, 1.0));
        m_badgeSize = QSizeF(m_badge->usedWidth() + 2 * padX, m_badge->height() + 2 * padY);
        // With a unit of 1000 the headline starts 8 + 20 = 28 below the pill.
        y += m_badgeSize.height() + 0.008 * unit + spacing;
    }
    const ShotCaption::Headline head = ShotCaption::headline(caption.headline, caption.highlight, style.uppercase);
    // Serif wins over uppercase and gets no tracking. At a headline size of 100 the others get
    // -0.5 in capitals and -2.5 otherwise.
    const double tracking = style.font == QLatin1String("serif") ? 0 : (style.uppercase ? -0.005 : -0.025) * headlineSize;
    ShotTextStyle headStyle{ShotFonts::shotFont(style.font, headlineSize, ShotCaption::headlineWeight(style.headlineWeight)),
                            tracking, palette.text, alignment, 3, 0.5};
    m_headline = std::make_unique<ShotText>(head.text, headStyle, m_width, ShotCaption::emphasis(head, palette));
    y += m_headline->height();
    if (!caption.subline.isEmpty()) {
        // Only a serif headline passes its family on; beside any other font the subline is set in
        // "system".
        const QString family = style.font == QLatin1String("serif") ? QStringLiteral("serif") : QStringLiteral("system");
        ShotTextStyle subStyle{ShotFonts::shotFont(family, sublineSize.value_or(0.043 * unit), QFont::Medium), 0, palette.text, alignment, 2, 0.7};
        m_subline = std::make_unique<ShotText>(caption.subline, subStyle, m_width);
        y += spacing + m_subline->height();
    }
    m_height = y;
}

// Left offset of an item inside the caption's width: for an item of 100 in 400 it is 150 centred,
// 300 right-aligned and 0 otherwise. The pill needs it because its text block is laid out
// left-aligned; headline and subline carry the alignment in their own styles and are drawn from
// the left edge.
double ShotCaptionContent::alignedX(double itemWidth) const
{
    if (m_alignment & Qt::AlignHCenter)
        return (m_width - itemWidth) / 2;
    if (m_alignment & Qt::AlignRight)
        return m_width - itemWidth;
    return 0;
}

void ShotCaptionContent::paint(QPainter &painter, QPointF topLeft) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double spacing = 0.02 * m_unit;
    double y = topLeft.y();
    if (m_badge) {
        const QRectF pill(topLeft.x() + alignedX(m_badgeSize.width()), y, m_badgeSize.width(), m_badgeSize.height());
        QPainterPath capsule;
        // A radius of half the height rounds the ends into semicircles.
        capsule.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        painter.fillPath(capsule, m_palette.accent);
        m_badge->draw(painter, QPointF(pill.left() + 0.03 * m_unit, pill.top() + 0.013 * m_unit));
        y += m_badgeSize.height() + 0.008 * m_unit + spacing;
    }
    m_headline->draw(painter, QPointF(topLeft.x(), y));
    y += m_headline->height();
    if (m_subline)
        m_subline->draw(painter, QPointF(topLeft.x(), y + spacing), 0.78);
    painter.restore();
}

// The palette is inverted here: the box is filled with the text colour and the letters take the
// background colour.
ShotPosterLabel::ShotPosterLabel(const ShotDirection::Caption &caption, const ShotDirection &spec,
                                 const ShotPalette &palette, double unit, double maxWidth)
    : m_palette(palette)
    , m_unit(unit)
{
    const double padX = 0.04 * unit;
    const double padY = 0.03 * unit;
    const double inner = std::max(maxWidth - 2 * padX, 1.0);
    ShotCaption::Headline head = ShotCaption::headline(caption.headline, caption.highlight, spec.uppercase);
    // The run would be accent-coloured letters on a box of the text colour, so without this flag
    // the headline stays in one colour.
    if (!palette.accentOnText)
        head.run.reset();
    const double size = 0.085 * unit;
    std::optional<ShotTextEmphasis> accent;
    // Built directly rather than through emphasis(), so a marker palette puts no filled background
    // inside the box.
    if (head.run)
        accent = ShotTextEmphasis{head.run->first, head.run->second, palette.accent, std::nullopt};
    ShotTextStyle headStyle{ShotFonts::shotFont(spec.font, size, QFont::Black), -0.01 * size, palette.bg,
                            Qt::AlignLeft, 3, 0.5};
    m_headline = std::make_unique<ShotText>(head.text, headStyle, inner, accent);
    double height = m_headline->height();
    double width = m_headline->usedWidth();
    if (!caption.subline.isEmpty()) {
        const QString family = spec.font == QLatin1String("serif") ? QStringLiteral("serif") : QStringLiteral("system");
        ShotTextStyle subStyle{ShotFonts::shotFont(family, 0.038 * unit, QFont::DemiBold), 0, palette.bg,
                               Qt::AlignLeft, 2, 0.7};
        m_subline = std::make_unique<ShotText>(caption.subline, subStyle, inner);
        height += 0.012 * unit + m_subline->height();
        width = std::max(width, m_subline->usedWidth());
    }
    // The box shrinks to its widest text but never passes maxWidth. With a unit of 1000 and a
    // maxWidth of 600, text may use 520; if it uses 300, the box is 380 wide.
    m_size = QSizeF(std::min(width + 2 * padX, maxWidth), height + 2 * padY);
}

void ShotPosterLabel::paint(QPainter &painter, QPointF centre) const
{
    const QRectF box(centre.x() - m_size.width() / 2, centre.y() - m_size.height() / 2, m_size.width(), m_size.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The box counts as covering its shadow only when its fill has alpha 255; through a
    // translucent fill the part left out would show as a hole.
    const QPointF shadowOffset(0, 0.012 * m_unit);
    // The box is painted opaquely over its own shadow.
    ShotBlur::paintBlurred(
        painter, box.translated(shadowOffset), 0.025 * m_unit,
        [&](QPainter &p) { p.fillRect(box.translated(shadowOffset), QColor::fromRgbF(0, 0, 0, 0.35f)); },
        m_palette.text.alpha() == 255 ? box : QRectF());
    painter.fillRect(box, m_palette.text);
    // The border lies inside the box's edge.
    const double line = 0.007 * m_unit;
    QPen pen(m_palette.bg, line, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, hence the inset of half a line: with a unit of 1000 the line
    // is 7 wide and the path lies 3.5 in, so the stroke runs from the edge to 7 inside.
    painter.drawRect(box.adjusted(line / 2, line / 2, -line / 2, -line / 2));
    const QPointF textAt(box.left() + 0.04 * m_unit, box.top() + 0.03 * m_unit);
    m_headline->draw(painter, textAt);
    if (m_subline)
        m_subline->draw(painter, textAt + QPointF(0, m_headline->height() + 0.012 * m_unit), 0.8);
    painter.restore();
}
