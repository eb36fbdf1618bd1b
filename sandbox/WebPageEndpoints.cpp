/*
 * Serves generated HTML pages on the "web" helper host. The registered lambda accepts GET paths
 * that pass isPagePath and builds a page titled after the path. Its two paragraphs come from the
 * five fixed ones, chosen by a hash of the path, so the same path always gets the same page.
 */
#include "WebPageEndpoints.h"

#include "HelperHosts.h"
#include "MarkupEscape.h"
#include "RequestContext.h"

#include <algorithm>
#include <cctype>

namespace {

const char *const kParagraphs[] = {
    "The river was high after a week of rain, and the path along it had turned to mud in the low places.",
    "We tried three recipes before one came out right; the trick was patience, not flour.",
    "Notes from the evening: small venue, loud speakers, and a crowd that sang every chorus.",
    "A short list of books for the train, none longer than an hour's read.",
    "The old shop downtown still sells records by the crate, sorted by nobody.",
};

bool isPagePath(const std::string &path)
{
    // Accepts 2 to 96 characters that start with "/", contain no "//", and hold only letters,
    // digits, "/", "-" and "_".
    return path.size() > 1 && path.size() <= 96 && path[0] == '/' && path.find("//") == std::string::npos
        && std::all_of(path.begin(), path.end(),
            [](unsigned char c) { return std::isalnum(c) || c == '/' || c == '-' || c == '_'; });
}

} // namespace

namespace WebPageEndpoints {

void install(HelperHosts &hosts)
{
    hosts.addRoute("web", [](const SandboxRequest &request, RequestContext &context) -> std::optional<SandboxResponse> {
        const std::string &path = request.path;
        if (!context.isGet() || !isPagePath(path))
            return std::nullopt;
        // Polynomial hash over the path bytes, wrapping in size_t. For "/a": 47 * 31 + 97 = 1554,
        // so the first paragraph is 1554 % 5 = 4 and the second is (222 + 1) % 5 = 3; the two may
        // coincide.
        std::size_t hash = 0;
        for (unsigned char c : path)
            hash = hash * 31 + c;
        const std::string title = escapeMarkup(path.substr(1), MarkupEscape::Html);
        const std::string first = kParagraphs[hash % std::size(kParagraphs)];
        const std::string second = kParagraphs[(hash / 7 + 1) % std::size(kParagraphs)];
        // The path goes into the "Read on" link as it stands, limited to the characters isPagePath
        // allows; only the title is escaped.
        std::string body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title
            + "</title></head>\n<body style=\"font-family:sans-serif;margin:24px;line-height:1.5\">\n<h1>" + title
            + "</h1>\n<p>" + first + "</p>\n<p>" + second + "</p>\n<p><a href=\"" + path
            + "-more\">Read on</a> &middot; <a href=\"/notes/index\">All notes</a></p>\n</body></html>\n";
        return RequestContext::reply(std::move(body), "text/html; charset=utf-8");
    });
}

} // namespace WebPageEndpoints
