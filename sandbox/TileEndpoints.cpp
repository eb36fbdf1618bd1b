/*
 * Serves map tiles for GET and HEAD requests. route strips an optional "satellite/" or "hybrid/"
 * prefix to pick the style, and parseTilePath splits "{z}/{x}/{y}.png" into three numbers.
 * TilePainter then draws the PNG. A request it cannot serve gets nullopt rather than an error
 * response: another method, a malformed path, or a tile outside the world. Served tiles carry a
 * Cache-Control age of kMaxAgeSeconds.
 */
#include "TileEndpoints.h"

#include "TilePainter.h"

#include <charconv>
#include <string_view>

namespace {

// Accepts only text that from_chars consumes completely, at most 7 characters; a leading minus
// still parses, and TilePainter::png later refuses the negative value.
bool readNumber(std::string_view text, int &out)
{
    if (text.empty() || text.size() > 7)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// "{z}/{x}/{y}.png" into its three numbers.
bool parseTilePath(std::string_view path, int &z, int &x, int &y)
{
    // For "12/3493/1587.png" the suffix goes and the two slashes split "12", "3493" and "1587"; a
    // missing slash fails, and a third slash leaves a non-digit in y, so readNumber fails.
    if (path.size() < 4 || path.substr(path.size() - 4) != ".png")
        return false;
    path.remove_suffix(4);
    const auto first = path.find('/');
    const auto second = first == std::string_view::npos ? first : path.find('/', first + 1);
    if (second == std::string_view::npos)
        return false;
    return readNumber(path.substr(0, first), z) && readNumber(path.substr(first + 1, second - first - 1), x)
        && readNumber(path.substr(second + 1), y);
}

} // namespace

std::optional<SandboxResponse> TileEndpoints::route(const SandboxRequest &request, RequestContext &)
{
    if (request.method != "GET" && request.method != "HEAD")
        return std::nullopt;
    std::string_view path = request.path;
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    path.remove_prefix(1);
    TilePainter::Style style = TilePainter::Style::Standard;
    // The prefixes are tested in turn on what remains of the path; when neither matches, the style
    // stays Standard.
    for (const auto &[prefix, kind] : {std::pair{std::string_view("satellite/"), TilePainter::Style::Satellite},
             std::pair{std::string_view("hybrid/"), TilePainter::Style::Hybrid}}) {
        if (path.substr(0, prefix.size()) == prefix) {
            path.remove_prefix(prefix.size());
            style = kind;
        }
    }
    int z = 0, x = 0, y = 0;
    if (!parseTilePath(path, z, x, y))
        return std::nullopt;
    std::string png = TilePainter::png(style, z, x, y);
    if (png.empty())
        return std::nullopt;
    SandboxResponse response;
    response.contentType = "image/png";
    response.body = std::move(png);
    response.headers.emplace_back("Cache-Control", "public, max-age=" + std::to_string(kMaxAgeSeconds));
    return response;
}
