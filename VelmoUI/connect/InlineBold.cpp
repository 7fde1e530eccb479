/*
 * Turns pairs of ** into bold tags in one scan, escaping each stretch separately so the added tags
 * survive.
 */
#include "connect/InlineBold.h"

QString inlineBold(QStringView text)
{
    QString out;
    out.reserve(text.size() + 16);
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(u"**", from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u"**", open + 2);
        if (open < 0 || close < 0) {
            out += text.mid(from).toString().toHtmlEscaped();
            break;
        }
        out += text.mid(from, open - from).toString().toHtmlEscaped();
        out += QStringLiteral("<b>") + text.mid(open + 2, close - open - 2).toString().toHtmlEscaped()
            + QStringLiteral("</b>");
        // In "a**b**c" open is 1 and close 4, so the scan resumes at 6.
        from = close + 2;
    }
    return out;
}
