#pragma once

#include <string>

// The client configuration (the INI file the client reads) that points the
// client at a running sandbox.
class ClientConfigWriter
{
public:
    struct Target
    {
        int apiPort = 8470;
        int searchPort = 8471;
        bool secure = false;
        std::string caFile;
        std::string consumerKey;
        std::string consumerSecret;
    };

    static std::string ini(const Target &target);
};
