#pragma once

#include <string>

// Makes the self-signed certificate that the TLS port presents: an EC
// P-256 key, valid for 127.0.0.1 and localhost, usable as its own trust
// anchor (the client is given it as its CA file). Files that exist are
// kept.
class CertificateMaker
{
public:
    static bool ensure(const std::string &certificatePath, const std::string &keyPath, std::string *error);
};
