#include "StateWording.h"

#include "text/Text.h"

#include <QStringList>

namespace StateWording {

QString stateTitle(const QString &constant)
{
    const QStringList pieces = constant.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    QStringList words;
    words.reserve(pieces.size());
    for (const QString &piece : pieces) {
        // The first user-perceived character stays whole and unchanged.
        words.append(Text::prefix(piece, 1) + Text::dropFirst(piece, 1).toLower());
    }
    return words.join(QLatin1Char(' '));
}

} // namespace StateWording
