#pragma once

#include <QUrl>

// Whether an account's password may travel to an address: over https
// always, over plain http only to a host on this machine's loopback
// interface (the reference service), where nothing crosses a network.
class PasswordTransportRule
{
public:
    static bool mayCarryPassword(const QUrl &url);
};
