#pragma once

#include "SandboxTypes.h"

#include <optional>
#include <string>

class SandboxStore;

// The account a picture or video host was sent, checked against the
// service's own password hashes: the hosts take the screen name and password
// in the upload form instead of a signed request.
class UploadAccount
{
public:
    // The user when the name exists and the password is theirs.
    static std::optional<UserRow> check(
        SandboxStore &store, const std::string &screenName, const std::string &password);
};
