#pragma once

#include "HttpExchange.h"
#include "ReplyWriter.h"
#include "SandboxStore.h"
#include "ServiceFlavour.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What an endpoint needs to answer one request: the request, its merged
// parameters (query first, then form body), the signed-in viewer if any,
// and checked readers for every kind of parameter. The readers throw
// ApiFailure(400) on malformed input.
class HelperHosts;

class RequestContext
{
public:
    RequestContext(const SandboxRequest &request, SandboxStore &store, std::string pictureBase, std::int64_t now);

    const SandboxRequest &request() const { return m_request; }
    SandboxStore &store() const { return m_store; }
    std::int64_t now() const { return m_now; }
    const std::string &pictureBase() const { return m_pictureBase; }
    // The addresses of the hosts beside the service; null where none run (the router's tests).
    const HelperHosts *helperHosts() const { return m_helperHosts; }
    void setHelperHosts(const HelperHosts *hosts) { m_helperHosts = hosts; }

    void setViewer(std::optional<UserRow> viewer) { m_viewer = std::move(viewer); }
    const std::optional<UserRow> &viewer() const { return m_viewer; }
    std::int64_t viewerId() const { return m_viewer ? m_viewer->id : 0; }
    // The viewer, or ApiFailure(401).
    const UserRow &requireViewer() const;

    // Which service's shapes the replies take.
    ServiceFlavour flavour() const { return m_flavour; }
    void setFlavour(ServiceFlavour flavour) { m_flavour = flavour; }

    void setSource(std::string source) { m_source = std::move(source); }
    const std::string &source() const { return m_source; }

    bool isGet() const { return m_request.method == "GET" || m_request.method == "HEAD"; }
    bool isPost() const { return m_request.method == "POST"; }
    // DELETE, or a POST carrying _method=DELETE as browsers' forms did.
    bool isDelete() const;

    std::optional<std::string> param(const std::string &name) const;
    // A signed 64-bit integer parameter; absent gives nullopt.
    std::optional<std::int64_t> idParam(const std::string &name) const;
    // since_id, max_id, count (default 20, at most 200) and page.
    PageQuery page(int defaultCount = 20, int maxCount = 200) const;
    // A text parameter of at most maxChars characters (UTF-8 code points).
    std::optional<std::string> textParam(const std::string &name, std::size_t maxChars) const;

    // A user named by screen name or by numeric id; ApiFailure(404) if none.
    UserRow user(const std::string &nameOrId) const;

    static SandboxResponse reply(std::string body, std::string contentType = "application/json; charset=utf-8")
    {
        SandboxResponse response;
        response.body = std::move(body);
        response.contentType = std::move(contentType);
        return response;
    }

    ReplyWriter writer() const
    {
        ReplyWriter writer(m_store, m_pictureBase, viewerId(), m_flavour);
        writer.setHelperHosts(m_helperHosts);
        return writer;
    }

    static std::int64_t parseId(const std::string &text, const char *what);
    static std::size_t characterCount(const std::string &utf8);
    static bool isValidUtf8(const std::string &text);

private:
    const SandboxRequest &m_request;
    SandboxStore &m_store;
    std::string m_pictureBase;
    std::int64_t m_now;
    std::vector<std::pair<std::string, std::string>> m_params;
    std::optional<UserRow> m_viewer;
    std::string m_source = "web";
    const HelperHosts *m_helperHosts = nullptr;
    ServiceFlavour m_flavour = ServiceFlavour::Twitter;
};
