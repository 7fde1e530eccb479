#include "AppleSignIn.h"

QCoro::Task<Expected<AppleSignIn::Credential, AppleSignIn::Failure>> UnavailableAppleSignIn::request(QString)
{
    co_return Failure{unknownCode};
}
