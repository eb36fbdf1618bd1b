#pragma once

#include "ServiceFlavour.h"

#include <string>
#include <utility>
#include <vector>

// The client configuration (the INI file the client reads) that points the
// client at a running sandbox.
class ClientConfigWriter
{
public:
    // The position the client's location manager reports ("LAT,LONG").
    static constexpr const char *kDemoPosition = "37.566535,126.977969";

    struct Target
    {
        int apiPort = 8470;
        int searchPort = 8471;
        bool secure = false;
        std::string caFile;
        std::string consumerKey;
        std::string consumerSecret;
        // The helper hosts by role, with their scheme: ("twitpic", "http://127.0.0.1:8472").
        std::vector<std::pair<std::string, std::string>> helperBases;
        ServiceFlavour flavour = ServiceFlavour::Twitter;
    };

    static std::string ini(const Target &target);
};
