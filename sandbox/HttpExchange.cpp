/*
 * Decodes percent-encoded text and urlencoded form bodies for SandboxRequest. parseUrlEncoded
 * splits on '&' and '=' before decoding, so an encoded separator such as "%26" stays inside its
 * value.
 */
#include "HttpExchange.h"

#include <cctype>

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string SandboxRequest::percentDecode(const std::string &text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Two characters must follow the '%'. A trailing "%4" or a non-hex "%zz" is copied as it
        // stands.
        if (c == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // "%41" gives 4*16+1 = 65, which is 'A'.
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += (plusIsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> SandboxRequest::parseUrlEncoded(const std::string &text)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    // "<=" lets the piece after the final '&' be read. "a=1&&b" gives ("a","1") and ("b",""), and
    // the empty piece between the two '&' is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        if (!piece.empty()) {
            const auto eq = piece.find('=');
            if (eq == std::string::npos)
                pairs.emplace_back(percentDecode(piece, true), std::string());
            else
                pairs.emplace_back(percentDecode(piece.substr(0, eq), true), percentDecode(piece.substr(eq + 1), true));
        }
        start = end + 1;
    }
    return pairs;
}

bool SandboxRequest::hasFormBody() const
{
    if (body.empty())
        return false;
    std::string type;
    for (char c : contentType)
        type += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A POST without a content type is read as a form, as common clients
    // send one without naming it.
    return type.rfind("application/x-www-form-urlencoded", 0) == 0 || type.empty();
}

std::vector<std::pair<std::string, std::string>> SandboxRequest::formParameters() const
{
    if (!hasFormBody())
        return {};
    return parseUrlEncoded(body);
}
