#pragma once

#include <QString>

// The account the screens work for: the one the account list opened last.
namespace CurrentAccount {

// Its screen name, the setting "id".
QString screenName();
// Its password from the credential store; empty when none is kept.
QString password();

} // namespace CurrentAccount
