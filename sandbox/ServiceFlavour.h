#pragma once

#include <optional>
#include <string>

// Which service the sandbox acts as. Twitter: the version-1 interface under
// "/1/", OAuth under "/oauth/", search on the search host at its top.
// GnuSocial: the shapes of a GNU social server's compatible interface:
// everything under "/api/" (OAuth under "/api/oauth/"), an access-token
// reply without the screen name, an authorisation form whose cancel button
// sends "cancel=Cancel" and a page without a PIN after it, search answered
// with a plain array of statuses, list reads and list timelines wrapped in
// an object with list ids as texts, trends not offered (501), and
// signatures checked over the query and the body merged by name.
enum class ServiceFlavour { Twitter, GnuSocial };

inline std::optional<ServiceFlavour> serviceFlavourFromName(const std::string &name)
{
    if (name == "twitter")
        return ServiceFlavour::Twitter;
    if (name == "gnusocial")
        return ServiceFlavour::GnuSocial;
    return std::nullopt;
}

inline const char *serviceFlavourName(ServiceFlavour flavour)
{
    return flavour == ServiceFlavour::GnuSocial ? "gnusocial" : "twitter";
}
