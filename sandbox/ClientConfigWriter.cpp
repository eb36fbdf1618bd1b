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
    // A fixed position (Seoul City Hall), so that the demo and the tests get
    // a fix without hardware; the seeded geotagged statuses lie around it.
    out += "position_source=" + std::string(kDemoPosition) + "\n";
    if (t.flavour == ServiceFlavour::GnuSocial) {
        // Where a GNU social server keeps its interface, and how it checks
        // the signatures of POSTs.
        out += "api_root=api\n";
        out += "oauth_root=api/oauth\n";
        out += "signed_post_parameters=body\n";
    }
    for (const auto &[role, base] : t.helperBases) {
        if (role != "tiles")
            continue;
        out += "tile_url=" + base + "/{z}/{x}/{y}.png\n";
        out += "satellite_tile_url=" + base + "/satellite/{z}/{x}/{y}.png\n";
        out += "hybrid_tile_url=" + base + "/hybrid/{z}/{x}/{y}.png\n";
        out += "tile_attribution=Map tiles drawn by the Quillpost sandbox\n";
    }
    out += "\n[hosts]\n";
    // A plain http host is written as host:port, one that speaks https with
    // its scheme.
    for (const auto &[role, base] : t.helperBases) {
        const bool http = base.rfind("http://", 0) == 0;
        out += role + "=" + (http ? base.substr(7) : base) + "\n";
    }
    return out;
}
