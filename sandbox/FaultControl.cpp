/*
 * Keeps a queue of armed test faults behind one mutex, so arming, clearing and per-request lookups
 * may come from different threads. arm appends a fault. take hands out the earliest armed fault
 * whose prefix starts the request path and counts it down. fromParameters turns the control
 * endpoint's name/value pairs into a Fault for arm. When several prefixes match the same path, the
 * fault armed first wins.
 */
#include "FaultControl.h"

#include <charconv>

void FaultControl::arm(const Fault &fault)
{
    std::lock_guard lock(m_mutex);
    // A fault with no uses left would never fire, so it is not queued.
    if (fault.remaining > 0)
        m_faults.push_back(fault);
}

void FaultControl::clear()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

std::size_t FaultControl::pending() const
{
    std::lock_guard lock(m_mutex);
    return m_faults.size();
}

std::optional<FaultControl::Fault> FaultControl::take(const std::string &path)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        // rfind at position 0 is a prefix test, so an empty prefix matches every path.
        if (path.rfind(it->pathPrefix, 0) != 0)
            continue;
        // The copy is taken before the count drops, so a fault armed with count 2 is returned with
        // remaining 2, then 1.
        Fault fault = *it;
        // Erasing invalidates it, which is why the function returns straight after.
        if (--it->remaining <= 0)
            m_faults.erase(it);
        return fault;
    }
    return std::nullopt;
}

namespace {

bool readInt(const std::string &text, long long low, long long high, long long &out)
{
    long long value = 0;
    const auto *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be a number in low..high, so "12x", "" and " 12" all fail.
    if (ec != std::errc() || ptr != end || value < low || value > high)
        return false;
    out = value;
    return true;
}

} // namespace

std::optional<FaultControl::Fault> FaultControl::fromParameters(
    const std::vector<std::pair<std::string, std::string>> &parameters, std::string *error)
{
    Fault fault;
    std::string kind = "status";
    auto fail = [error](const std::string &message) -> std::optional<Fault> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    // Unknown names are ignored and a repeated name keeps its last value. Kind is checked only
    // after the loop, so its place among the parameters does not matter.
    for (const auto &[name, value] : parameters) {
        long long number = 0;
        if (name == "kind") {
            kind = value;
        } else if (name == "count") {
            if (!readInt(value, 1, 10000, number))
                return fail("count must be 1..10000");
            fault.remaining = static_cast<int>(number);
        } else if (name == "prefix") {
            if (value.size() > 200)
                return fail("prefix too long");
            fault.pathPrefix = value;
        } else if (name == "status") {
            if (!readInt(value, 400, 599, number))
                return fail("status must be 400..599");
            fault.status = static_cast<int>(number);
        } else if (name == "ms") {
            if (!readInt(value, 0, 60000, number))
                return fail("ms must be 0..60000");
            fault.delayMs = static_cast<int>(number);
        } else if (name == "bytes") {
            if (!readInt(value, 0, 100'000'000, number))
                return fail("bytes must be 0..100000000");
            fault.cutAfter = static_cast<std::size_t>(number);
        }
    }
    if (kind == "status")
        fault.kind = Kind::Status;
    else if (kind == "delay")
        fault.kind = Kind::Delay;
    else if (kind == "truncate")
        fault.kind = Kind::Truncate;
    else if (kind == "drop")
        fault.kind = Kind::Drop;
    else if (kind == "not_modified")
        fault.kind = Kind::NotModified;
    else
        return fail("unknown kind");
    return fault;
}
