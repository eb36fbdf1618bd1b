#include "ClientConfigWriter.h"

std::string ClientConfigWriter::ini(const Target &t)
{
    const std::string api = "127.0.0.1:" + std::to_string(t.apiPort);
    const std::string plain = "127.0.0.1:" + std::to_string(t.searchPort);
    std::string out;
    out += "; Quillpost client configuration for the sandbox service.\n";
    out += "; Demo account: alice / wonderland\n";
    out += "[service]\n";
    out += "api_host=" + api + "\n";
    out += "search_host=" + plain + "\n";
    out += std::string("secure=") + (t.secure ? "true" : "false") + "\n";
    out += "ca_file=" + t.caFile + "\n";
    out += "home_page=http://" + plain + "/\n";
    out += "consumer_key=" + t.consumerKey + "\n";
    out += "consumer_secret=" + t.consumerSecret + "\n";
    out += "reachability_host=" + api + "\n";
    out += "\n[hosts]\n";
    for (const char *host :
        {"twitpic", "yfrog", "twitrpix", "twipl", "picture5", "video", "shortener", "map", "profile_picture"})
        out += std::string(host) + "=" + plain + "\n";
    return out;
}
