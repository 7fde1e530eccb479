#include "ShotText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextCharFormat>

#include <algorithm>
#include <cmath>

namespace {

// The device text is measured against: 96 dpi, where the fonts' sizes are canvas units.
QPaintDevice *referenceDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

QFont scaledFont(const QFont &font, double letterSpacing, double scale)
{
    QFont out = font;
    out.setPointSizeF(font.pointSizeF() * scale);
    out.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing * scale);
    return out;
}

const QChar ellipsis(0x2026);

} // namespace

ShotText::ShotText(const QString &text, const ShotTextStyle &style, double width,
                   std::optional<ShotTextEmphasis> emphasis)
    : m_text(text)
    , m_style(style)
    , m_width(std::max(width, 1.0))
    , m_emphasis(std::move(emphasis))
{
    m_style.maxLines = std::max(m_style.maxLines, 1);
    m_style.minScale = std::clamp(m_style.minScale, 0.01, 1.0);
    if (m_text.isEmpty())
        return;
    if (layOut(1, false))
        return;
    // The largest scale that fits, found by halving the interval.
    double lo = m_style.minScale;
    double hi = 1;
    if (layOut(lo, false)) {
        for (int i = 0; i < 12; ++i) {
            const double mid = (lo + hi) / 2;
            if (layOut(mid, false))
                lo = mid;
            else
                hi = mid;
        }
        (void)layOut(lo, false);
        return;
    }
    // Even the smallest size does not fit: keep the lines that fit and end the last one with "…".
    // A line can still overflow when one character is wider than the width: nothing more to cut.
    if (layOut(lo, true) || m_layout->lineCount() <= m_style.maxLines)
        return;
    const QTextLine last = m_layout->lineAt(m_style.maxLines - 1);
    const qsizetype keep = last.textStart();
    const QFont font = scaledFont(m_style.font, m_style.letterSpacing, lo);
    const QFontMetricsF metrics(font, referenceDevice());
    QString rest = m_text.mid(keep);
    // Shorten the rest of the text, dropping whole characters, until it and the ellipsis fit one line.
    QString tail = metrics.elidedText(rest, Qt::ElideRight, m_width);
    if (!tail.endsWith(ellipsis))
        tail += ellipsis;
    m_text = m_text.left(keep) + tail;
    if (m_emphasis && m_emphasis->start + m_emphasis->length > m_text.size() - 1) {
        m_emphasis->length = std::max<qsizetype>(0, m_text.size() - 1 - m_emphasis->start);
    }
    if (!layOut(lo, true) && m_layout->lineCount() > m_style.maxLines) {
        // The shortened text still wraps (a narrow width): cut the lines beyond the limit.
        const QTextLine kept = m_layout->lineAt(m_style.maxLines - 1);
        m_text = m_text.left(std::max<qsizetype>(0, kept.textStart() + kept.textLength() - 1)) + ellipsis;
        (void)layOut(lo, true);
    }
}

ShotText::~ShotText() = default;

int ShotText::lineCount() const
{
    return m_layout ? std::min(m_layout->lineCount(), m_style.maxLines) : 0;
}

QString ShotText::shownText() const
{
    return m_text;
}

bool ShotText::layOut(double scale, bool breakAnywhere)
{
    m_scale = scale;
    m_layout = std::make_unique<QTextLayout>(m_text, scaledFont(m_style.font, m_style.letterSpacing, scale),
                                             referenceDevice());
    QTextOption option(m_style.alignment);
    option.setWrapMode(breakAnywhere ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    option.setUseDesignMetrics(true);
    m_layout->setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    if (m_emphasis && m_emphasis->length > 0) {
        QTextCharFormat format;
        format.setForeground(m_emphasis->foreground);
        formats.append({int(m_emphasis->start), int(m_emphasis->length), format});
    }
    m_layout->setFormats(formats);
    m_layout->beginLayout();
    double y = 0;
    double used = 0;
    bool fits = true;
    int lines = 0;
    while (true) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(m_width);
        ++lines;
        if (lines > m_style.maxLines) {
            fits = false;
            break;
        }
        line.setPosition(QPointF(0, y));
        y += line.height();
        used = std::max(used, line.naturalTextWidth());
        if (line.naturalTextWidth() > m_width + 0.01)
            fits = false;
    }
    m_layout->endLayout();
    m_height = y;
    m_usedWidth = std::min(used, m_width);
    return fits;
}

void ShotText::draw(QPainter &painter, QPointF topLeft, double opacity) const
{
    if (!m_layout || m_text.isEmpty())
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setPen(m_style.color);
    for (int i = 0; i < lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        // The marker behind an emphasised run: the run's part of each line box.
        if (m_emphasis && m_emphasis->background && m_emphasis->length > 0) {
            const qsizetype from = std::max<qsizetype>(m_emphasis->start, line.textStart());
            const qsizetype to = std::min<qsizetype>(m_emphasis->start + m_emphasis->length,
                                                     line.textStart() + line.textLength());
            if (from < to) {
                const double x1 = line.cursorToX(int(from));
                const double x2 = line.cursorToX(int(to));
                painter.fillRect(QRectF(topLeft.x() + std::min(x1, x2), topLeft.y() + line.y(), std::abs(x2 - x1),
                                        line.height()),
                                 *m_emphasis->background);
            }
        }
        line.draw(&painter, topLeft);
    }
    painter.restore();
}
