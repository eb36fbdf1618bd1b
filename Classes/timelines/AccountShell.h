#pragma once

#include <QString>

// What a timeline needs of the account shell that holds it. The shell lives
// in a library above the timelines, so they see it through this interface.
class AccountShell
{
public:
    virtual ~AccountShell() = default;

    // Screen name of the open account: the since-id keys and the token-cache
    // key of the shell's timelines are built from it.
    virtual QString username() const = 0;
    // Marks the screen that last registered with the shell ("Favorite" once
    // the Favorites tab has loaded).
    virtual void setRegisteredController(const QString &marker) { Q_UNUSED(marker); }
    // The service no longer accepts the account's token (HTTP 401): the
    // shell tells the user and offers to sign the account in again.
    virtual void signInExpired() {}
};
