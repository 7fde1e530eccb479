#include "StateWording.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace StateWording {

QString stateTitle(const QString &constant)
{
    const QStringList pieces = constant.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    QStringList words;
    words.reserve(pieces.size());
    for (const QString &piece : pieces) {
        // The first user-perceived character stays whole and unchanged.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, piece);
        const qsizetype firstEnd = finder.toNextBoundary();
        const qsizetype split = firstEnd < 0 ? piece.size() : firstEnd;
        words.append(piece.left(split) + piece.mid(split).toLower());
    }
    return words.join(QLatin1Char(' '));
}

} // namespace StateWording
