#pragma once

#include <QByteArrayView>
#include <QList>

#include <optional>

// Where the members of a JSON object lie in its text, found without reading the text into values:
// for a caller that needs one small part of a large stored document now. The whole text is
// checked. The scan vouches only for text Qt's reader reads too: it turns down some valid JSON
// (a byte order mark, nesting past 512 levels, an escaped surrogate, numbers of over 40 digits or
// an exponent past 99), never text that reader refuses. Turned down means "read it the usual way".
namespace JsonScan {

struct Member {
    QByteArrayView key;   // as written between its quotes, escapes left as they are
    QByteArrayView value; // the value's text, without the white space around it
};

// The members of the object `text` holds, in the order written; nothing when the scan can't vouch
// for the text. Given `inner`, the members of each object that a member keyed `innerKey` (as
// written) holds are appended to it too, in the order written: read in the same scan, where a scan
// of that member's value would read its text a second time.
[[nodiscard]] std::optional<QList<Member>> objectMembers(QByteArrayView text, QByteArrayView innerKey = {},
                                                         QList<Member> *inner = nullptr);

} // namespace JsonScan
