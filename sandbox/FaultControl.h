#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Faults on demand for tests: the next N requests (optionally only those
// whose path starts with a prefix) get a chosen status, a delay, a body cut
// after K bytes, a dropped connection, or a 304. Armed through the control
// endpoint or directly; the server consults take() once per request.
class FaultControl
{
public:
    enum class Kind { Status, Delay, Truncate, Drop, NotModified };

    struct Fault
    {
        Kind kind = Kind::Status;
        int status = 500;
        int delayMs = 0;
        std::size_t cutAfter = 0;
        int remaining = 1;
        std::string pathPrefix;
    };

    static constexpr const char *kControlPath = "/__sandbox/faults";

    void arm(const Fault &fault);
    void clear();
    std::size_t pending() const;
    // The fault for a request to path, counting it down; none when nothing
    // is armed for that path.
    std::optional<Fault> take(const std::string &path);

    // kind=status|delay|truncate|drop|not_modified, count=N, prefix=/1/...,
    // status=4xx/5xx, ms=N, bytes=N.
    static std::optional<Fault> fromParameters(
        const std::vector<std::pair<std::string, std::string>> &parameters, std::string *error);

private:
    mutable std::mutex m_mutex;
    std::deque<Fault> m_faults;
};
