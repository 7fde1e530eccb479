/*
 * Walks a tree of Qt Quick items and gathers, per distinct font, the distinct characters its texts
 * use, then carries those samples through a text file to a later run. There they can be laid out
 * off screen, so that Qt resolves the fonts and shapes the characters before an item needs them.
 * Writing and reading share one line format: hinting number, font description and characters,
 * separated by tabs.
 */
#include "StartTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QQuickItem>
#include <QSaveFile>
#include <QSet>
#include <QTextLayout>

#include <limits>

namespace {

// The description QFont keeps leaves the hinting out, and the hinting picks the font engine.
QString key(const QFont &font)
{
    // Serves both as the hash key and as the first two fields of a saved line, so a change here
    // must be matched in `read`.
    return QString::number(int(font.hintingPreference())) + QLatin1Char('\t') + font.toString();
}

struct Gathered {
    QFont font;
    QString characters;
    QSet<char32_t> seen;
};

// The limit counts distinct code points over all calls for a font, not UTF-16 units: one beyond
// U+FFFF counts once but adds two units.
void add(Gathered &into, QStringView text, qsizetype maxCharacters)
{
    for (const char32_t c : text.toUcs4()) {
        if (into.seen.size() >= maxCharacters)
            return;
        // Tabs and line breaks separate the file's fields and lines, and lay nothing out.
        if (c < 0x20 || c == 0x7f || c == 0x2028 || c == 0x2029 || into.seen.contains(c))
            continue;
        into.seen.insert(c);
        into.characters.append(QString::fromUcs4(&c, 1));
    }
}

void gather(const QQuickItem *item, QHash<QString, Gathered> &fonts, QList<QString> &order, qsizetype maxCharacters)
{
    const bool text = item->inherits("QQuickText");
    if (text || item->inherits("QQuickTextEdit") || item->inherits("QQuickTextInput")) {
        QFont font = item->property("font").value<QFont>();
        // A text item lays out in its font's size rounded to half a point.
        if (text && font.pointSizeF() > 0)
            font.setPointSizeF(qRound(font.pointSizeF() * 2.0) / 2.0);
        // Taken after the rounding, so near sizes share an entry: 10.3 points doubles to 20.6,
        // rounds to 21 and becomes 10.5. A font sized in pixels reports -1 points and keeps its
        // size.
        const QString name = key(font);
        auto found = fonts.find(name);
        if (found == fonts.end()) {
            found = fonts.insert(name, Gathered{font, {}, {}});
            // QHash has no stable order, so this list keeps the order in which fonts were first
            // met.
            order.append(name);
            // An elided text draws an ellipsis that its `text` property lacks. Added first, it
            // takes one place of the limit.
            add(*found, u"\u2026", maxCharacters);
        }
        add(*found, item->property("text").toString(), maxCharacters);
    }
    for (const QQuickItem *child : item->childItems())
        gather(child, fonts, order, maxCharacters);
}

} // namespace

namespace StartTexts {

QList<Sample> collect(const QQuickItem *root, qsizetype maxCharacters)
{
    QHash<QString, Gathered> fonts;
    QList<QString> order;
    if (root)
        gather(root, fonts, order, maxCharacters);
    QList<Sample> samples;
    samples.reserve(order.size());
    for (const QString &name : order) {
        Gathered &gathered = fonts[name];
        // Moving the characters out is fine, as each name is in `order` once.
        samples.append(Sample{gathered.font, std::move(gathered.characters)});
    }
    return samples;
}

void keepForNextStart(const QString &path, const QByteArray &bytes)
{
    // Comparing sizes first spares reading a file that must differ.
    if (QFile kept(path); kept.size() == bytes.size() && kept.open(QIODevice::ReadOnly) && kept.readAll() == bytes)
        return;
    QDir().mkpath(QFileInfo(path).path());
    // QSaveFile replaces the old file only on commit, so a failed write leaves the previous one
    // whole.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly))
        (void)(file.write(bytes) == bytes.size() && file.commit());
}

void write(const QString &path, const QList<Sample> &samples)
{
    QString text;
    for (const Sample &sample : samples)
        text += key(sample.font) + QLatin1Char('\t') + sample.characters + QLatin1Char('\n');
    keepForNextStart(path, text.toUtf8());
}

QList<Sample> read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Sample> samples;
    const QString text = QString::fromUtf8(file.readAll());
    for (const QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        // Empty parts are kept here, so a sample without characters still has three fields.
        const QList<QStringView> fields = line.split(u'\t');
        if (fields.size() != 3)
            continue;
        bool numeric = false;
        const int hinting = fields[0].toInt(&numeric);
        QFont font;
        // The range is checked before the number is cast to the enum; a line that fails is skipped
        // and the rest still load.
        if (!numeric || hinting < QFont::PreferDefaultHinting || hinting > QFont::PreferFullHinting
            || fields[1].isEmpty() || !font.fromString(fields[1].toString()))
            continue;
        font.setHintingPreference(QFont::HintingPreference(hinting));
        samples.append(Sample{font, fields[2].toString()});
    }
    return samples;
}

int layOut(const QList<Sample> &samples)
{
    int lines = 0;
    for (const Sample &sample : samples) {
        if (sample.characters.isEmpty())
            continue;
        QTextLayout layout(sample.characters, sample.font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            // One line for all of them: every character is shaped.
            line.setLineWidth(std::numeric_limits<int>::max() / 4);
            ++lines;
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace StartTexts
