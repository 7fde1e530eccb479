#pragma once

#include <QString>

// The online service behind the account and the assistant, which a build may be made without.
namespace AccountService {

// What every way to the account or the assistant says in a build without the service; the model
// the user acted on, or the sign-in sheet's, exposes it.
inline const QString missingSentence =
    QStringLiteral("Sign-in and Nobi need Velmo's online service, which this build isn't set up for.");

} // namespace AccountService
