#pragma once

#include "CredentialCache.h"
#include "HelperHosts.h"
#include "HttpExchange.h"
#include "ServiceFlavour.h"

#include <cstdint>
#include <functional>
#include <string>

class FaultControl;
class OAuthVerifier;
class RequestContext;
class SandboxStore;

// Answers one request of either port: authenticates it (OAuth 1.0a or
// HTTP Basic), validates its parameters and hands it to the endpoint group
// for its path. Malformed input gives 400 with a JSON error, never a crash;
// wrong or missing credentials give 401 before anything is read or changed.
class SandboxRouter
{
public:
    struct Settings
    {
        std::string pictureBase; // "http://127.0.0.1:8471"
        std::string homePage; // the search port's home page address
        ServiceFlavour flavour = ServiceFlavour::Twitter;
    };

    SandboxRouter(SandboxStore &store, OAuthVerifier &verifier, Settings settings);

    // With a fault control, its control endpoint is served on both ports.
    void setFaultControl(FaultControl *faults) { m_faults = faults; }
    // Seconds since 1970; the wall clock unless replaced (tests).
    void setClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }

    SandboxResponse handle(const SandboxRequest &request);

    // The hosts beside the service: their addresses and what they answer.
    HelperHosts &helperHosts() { return m_helperHosts; }
    const HelperHosts &helperHosts() const { return m_helperHosts; }

    static SandboxResponse error(const SandboxRequest &request, int status, const std::string &message);

private:
    SandboxResponse dispatch(const SandboxRequest &request);
    // path: the REST path below the root ("statuses/mentions.json").
    SandboxResponse api(const SandboxRequest &request, RequestContext &context, const std::string &path);
    SandboxResponse searchOrTrends(const SandboxRequest &request, RequestContext &context, const std::string &path);
    SandboxResponse gnuSocial(const SandboxRequest &request, RequestContext &context);
    SandboxResponse picture(const std::string &path);
    SandboxResponse homePage();
    SandboxResponse faultControl(const SandboxRequest &request);
    void authenticate(const SandboxRequest &request, RequestContext &context);
    std::string sourceLink(const std::string &name) const;

    SandboxStore &m_store;
    OAuthVerifier &m_verifier;
    Settings m_settings;
    FaultControl *m_faults = nullptr;
    CredentialCache m_credentials;
    std::function<std::int64_t()> m_clock;
    HelperHosts m_helperHosts;
};
