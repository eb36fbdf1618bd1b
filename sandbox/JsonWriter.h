#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Writes JSON text in exactly the order the caller asks for. The replies of
// the service are read by an event-driven client that depends on key order,
// so a sorting document model will not do.
class JsonWriter
{
public:
    JsonWriter &beginObject();
    JsonWriter &endObject();
    JsonWriter &beginArray();
    JsonWriter &endArray();
    JsonWriter &key(std::string_view name);

    JsonWriter &string(std::string_view value);
    JsonWriter &integer(std::int64_t value);
    JsonWriter &boolean(bool value);
    JsonWriter &null();
    // A decimal number with at most the given digits after the point.
    JsonWriter &decimal(double value, int digits);

    // Key and value in one call.
    JsonWriter &field(std::string_view name, std::string_view value) { return key(name).string(value); }
    JsonWriter &field(std::string_view name, const char *value) { return key(name).string(value); }
    JsonWriter &field(std::string_view name, std::int64_t value) { return key(name).integer(value); }
    JsonWriter &field(std::string_view name, int value) { return key(name).integer(value); }
    JsonWriter &flag(std::string_view name, bool value) { return key(name).boolean(value); }
    JsonWriter &nullField(std::string_view name) { return key(name).null(); }
    JsonWriter &optional(std::string_view name, const std::optional<std::int64_t> &value);
    JsonWriter &optional(std::string_view name, const std::optional<std::string> &value);
    JsonWriter &optional(std::string_view name, const std::optional<bool> &value);

    const std::string &text() const { return m_out; }
    std::string take() { return std::move(m_out); }

    // JSON string literal, quotes included; characters outside ASCII are
    // written as \u escapes (UTF-16, with surrogate pairs).
    static std::string quote(std::string_view utf8);

private:
    void separate();

    std::string m_out;
    std::vector<bool> m_first;
    bool m_afterKey = false;
};
