#pragma once

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>

class QQuickItem;

// The fonts of the window's texts at its first frame, each with the characters shown in it, kept
// from one start for the next. Laid out ahead on the GUI thread while the window's QML types load
// (that thread waits for them with nothing to do), they make the font engines, the fallback fonts
// their characters need and the shaper's plans that the first frame's texts would otherwise make
// one by one, in the font cache those texts look in.
namespace StartTexts {

struct Sample {
    QFont font;
    QString characters; // each character once, in the order first met
};

// Every font the texts under `root` use (text items and text fields, visible or not), with the
// characters of their texts, and the ellipsis an elided text shows. At most `maxCharacters`
// characters per font.
[[nodiscard]] QList<Sample> collect(const QQuickItem *root, qsizetype maxCharacters = 400);

// Writes `bytes` to the file at `path`, for the next start to read. A file that already holds them,
// as at most starts, is left as it is (writing it again would wait for the disk); one that cannot
// be written is left out.
void keepForNextStart(const QString &path, const QByteArray &bytes);

// A line per font: its hinting, its description and its characters, tab-separated, kept as
// `keepForNextStart` keeps a file.
void write(const QString &path, const QList<Sample> &samples);
// What `write` kept; nothing from a missing or unreadable file, and no line that does not parse.
[[nodiscard]] QList<Sample> read(const QString &path);

// Lays each sample's characters out in its font, on the calling thread; returns how many lines of
// text it laid out.
int layOut(const QList<Sample> &samples);

} // namespace StartTexts
