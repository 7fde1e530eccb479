#pragma once

#include <QString>
#include <QStringView>

// Rich text for a label that marks bold words with pairs of "**": the text is escaped, each pair
// becomes bold and the asterisks go. An unpaired "**" is shown as written.
[[nodiscard]] QString inlineBold(QStringView text);
