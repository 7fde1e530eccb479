#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>

class QPainter;

// One run of a text drawn in other colours (a highlighted phrase).
struct ShotTextEmphasis {
    qsizetype start = 0;
    qsizetype length = 0;
    QColor foreground;
    std::optional<QColor> background; // a marker behind the run
};

struct ShotTextStyle {
    QFont font;
    double letterSpacing = 0; // canvas units at full size
    QColor color;
    Qt::Alignment alignment = Qt::AlignLeft;
    int maxLines = 1;
    double minScale = 1;
};

// A paragraph laid out in a given width within a line limit. Text that does not fit shrinks
// uniformly down to the style's minimum scale; what still does not fit is cut with "…" at the end
// of the last line. Layout is measured against a 96-dpi reference, so sizes are canvas units.
class ShotText
{
public:
    ShotText(const QString &text, const ShotTextStyle &style, double width,
             std::optional<ShotTextEmphasis> emphasis = std::nullopt);
    ~ShotText();
    ShotText(const ShotText &) = delete;
    ShotText &operator=(const ShotText &) = delete;

    [[nodiscard]] double height() const { return m_height; }
    // The widest line; at most the width given.
    [[nodiscard]] double usedWidth() const { return m_usedWidth; }
    [[nodiscard]] double scale() const { return m_scale; }
    // The font size as drawn, in canvas units: the style's size times the scale.
    [[nodiscard]] double fontSize() const { return m_style.font.pointSizeF() * 96.0 / 72.0 * m_scale; }
    [[nodiscard]] int lineCount() const;
    // The text as drawn: the whole text, or its kept part ending in "…".
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] bool isEmpty() const { return m_text.isEmpty(); }

    // Draws with the block's top-left corner at `topLeft`; lines align within the given width.
    void draw(QPainter &painter, QPointF topLeft, double opacity = 1) const;

private:
    [[nodiscard]] bool layOut(double scale, bool breakAnywhere);

    QString m_text;
    ShotTextStyle m_style;
    double m_width;
    std::optional<ShotTextEmphasis> m_emphasis;
    std::unique_ptr<QTextLayout> m_layout;
    double m_height = 0;
    double m_usedWidth = 0;
    double m_scale = 1;
};
