#include "AppleSignIn.h"

namespace AppleSignIn {

bool isCancellation(const QString &error)
{
    // The backend passes on Apple's own answer ("user_cancelled_authorize") or the OAuth one.
    return error == QLatin1String("access_denied") || error.startsWith(QLatin1String("user_cancelled"));
}

} // namespace AppleSignIn
