#pragma once

#include <QString>

namespace StateWording {

// Display words of an App Store Connect constant: "PREPARE_FOR_SUBMISSION" → "Prepare For Submission".
// Pieces between "_" keep their first character as it is and lower-case the rest; empty pieces vanish.
[[nodiscard]] QString stateTitle(const QString &constant);

} // namespace StateWording
