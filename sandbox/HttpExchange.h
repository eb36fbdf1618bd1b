#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// One part of a multipart/form-data body, as the HTTP library read it.
struct FormPart
{
    std::string name;
    std::string filename; // empty for a plain field
    std::string contentType;
    std::string content;
};

// One request as the router sees it, independent of the HTTP library, so
// that the router can be driven by tests and the fuzzer directly.
struct SandboxRequest
{
    // Helper: one of the hosts beside the service (see HelperHosts), named by role.
    enum class Port { Api, Search, Helper };

    std::string method; // "GET", "POST", "DELETE", ...
    std::string path; // decoded, starting with "/"
    std::vector<std::pair<std::string, std::string>> query; // decoded, in order
    std::string body;
    std::string contentType;
    std::string authorization;
    std::string host; // the Host header as sent ("127.0.0.1:8470")
    std::string scheme = "http";
    Port port = Port::Api;
    std::string role; // the helper host's role when port is Helper
    // The parts of a multipart/form-data body, in the order they came (the
    // body itself is then empty).
    std::vector<FormPart> parts;

    // The form parameters of a urlencoded POST body (decoded, in order).
    std::vector<std::pair<std::string, std::string>> formParameters() const;
    bool hasFormBody() const;

    static std::vector<std::pair<std::string, std::string>> parseUrlEncoded(const std::string &text);
    static std::string percentDecode(const std::string &text, bool plusIsSpace);
};

struct SandboxResponse
{
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};
