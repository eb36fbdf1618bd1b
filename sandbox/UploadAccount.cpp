/*
 * Checks upload credentials: names over 40 characters, empty fields, unknown names, users with no
 * stored hash and wrong passwords all give nullopt; only a verified password returns the user row.
 */
#include "UploadAccount.h"

#include "PasswordHasher.h"
#include "SandboxStore.h"

std::optional<UserRow> UploadAccount::check(
    SandboxStore &store, const std::string &screenName, const std::string &password)
{
    if (screenName.empty() || screenName.size() > 40 || password.empty())
        return std::nullopt;
    auto user = store.userByName(screenName);
    if (!user)
        return std::nullopt;
    const std::string stored = store.passwordHash(user->id);
    if (stored.empty() || !PasswordHasher::verify(password, stored))
        return std::nullopt;
    return user;
}
