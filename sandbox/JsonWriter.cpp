/*
 * Builds JSON text by appending to one string. A stack of flags, one per open object or array,
 * records whether that container still has no member. separate() puts a comma before every later
 * member, but writes nothing right after a key, so a key and its value join with ':' alone.
 * Callers must balance begin and end and follow each key with exactly one value; the writer checks
 * neither. quote turns UTF-8 into an ASCII-only literal.
 */
#include "JsonWriter.h"

#include <cmath>
#include <cstdio>

JsonWriter &JsonWriter::beginObject()
{
    separate();
    m_out += '{';
    // A new container starts with no member, so its first value gets no comma.
    m_first.push_back(true);
    return *this;
}

JsonWriter &JsonWriter::endObject()
{
    // No separate() call here, since a closing bracket never takes a comma.
    m_out += '}';
    if (!m_first.empty())
        m_first.pop_back();
    return *this;
}

JsonWriter &JsonWriter::beginArray()
{
    separate();
    m_out += '[';
    m_first.push_back(true);
    return *this;
}

JsonWriter &JsonWriter::endArray()
{
    m_out += ']';
    if (!m_first.empty())
        m_first.pop_back();
    return *this;
}

JsonWriter &JsonWriter::key(std::string_view name)
{
    separate();
    m_out += quote(name);
    m_out += ':';
    m_afterKey = true;
    return *this;
}

JsonWriter &JsonWriter::string(std::string_view value)
{
    separate();
    m_out += quote(value);
    return *this;
}

JsonWriter &JsonWriter::integer(std::int64_t value)
{
    separate();
    m_out += std::to_string(value);
    return *this;
}

JsonWriter &JsonWriter::boolean(bool value)
{
    separate();
    m_out += value ? "true" : "false";
    return *this;
}

JsonWriter &JsonWriter::null()
{
    separate();
    m_out += "null";
    return *this;
}

JsonWriter &JsonWriter::decimal(double value, int digits)
{
    separate();
    if (!std::isfinite(value)) {
        m_out += "null";
        return *this;
    }
    char buffer[64];
    // Example: 2.5 with three digits prints "2.500" and is cut to "2.5"; 3.0 with two digits
    // prints "3.00" and keeps "3.0".
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
    std::string text(buffer);
    // Trailing zeros carry nothing; one digit stays after the point.
    if (text.find('.') != std::string::npos) {
        // The loop stops at the digit right after the point, so text.size() - 2 stays in range.
        while (text.back() == '0' && text[text.size() - 2] != '.')
            text.pop_back();
    }
    m_out += text;
    return *this;
}

JsonWriter &JsonWriter::optional(std::string_view name, const std::optional<std::int64_t> &value)
{
    key(name);
    return value ? integer(*value) : null();
}

JsonWriter &JsonWriter::optional(std::string_view name, const std::optional<std::string> &value)
{
    key(name);
    return value ? string(*value) : null();
}

JsonWriter &JsonWriter::optional(std::string_view name, const std::optional<bool> &value)
{
    key(name);
    return value ? boolean(*value) : null();
}

void JsonWriter::separate()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // At top level, outside any container, values are written side by side without commas.
    if (m_first.empty())
        return;
    if (m_first.back())
        m_first.back() = false;
    else
        m_out += ',';
}

namespace {

void appendUnit(std::string &out, unsigned unit)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", unit & 0xFFFFu);
    out += buffer;
}

// Decodes one UTF-8 sequence at text[i]; malformed bytes become U+FFFD.
char32_t decodeAt(std::string_view text, std::size_t &i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // Example: the bytes C3 A9 have lead C3, so length is 2 and code is 0x03, then (0x03 << 6) |
    // 0x29 = 0xE9.
    const unsigned char lead = byte(i);
    int length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut short by the end of the text takes all the remaining bytes as one U+FFFD.
    if (i + length > text.size()) {
        i = text.size();
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            // Only the bytes before the bad one are consumed, so that byte is read again as the
            // start of the next character.
            i += k;
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3F);
    }
    i += length;
    // Values above U+10FFFF and those in the surrogate range are not valid code points and become
    // U+FFFD.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0xFFFD;
    return code;
}

} // namespace

std::string JsonWriter::quote(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() + 2);
    out += '"';
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t code = decodeAt(utf8, i);
        switch (code) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (code < 0x20) {
                appendUnit(out, code);
            } else if (code < 0x80) {
                out += static_cast<char>(code);
            } else if (code < 0x10000) {
                appendUnit(out, code);
            } else {
                // Example: U+1F600 gives v = 0xF600, so the pair is 0xD800 + 0x3D = 0xD83D and
                // 0xDC00 + 0x200 = 0xDE00.
                const char32_t v = code - 0x10000;
                appendUnit(out, 0xD800 + (v >> 10));
                appendUnit(out, 0xDC00 + (v & 0x3FF));
            }
        }
    }
    out += '"';
    return out;
}
