#include "PictureHostEndpoints.h"

#include "HelperHosts.h"
#include "MarkupEscape.h"
#include "RequestContext.h"
#include "SamplePictureMaker.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int kThumbnailSide = 150;
constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;

bool isCode(const std::string &text)
{
    return !text.empty() && text.size() <= 32 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

// The code after a path prefix and before a suffix, when the path has that form.
std::optional<std::string> codeIn(const std::string &path, const std::string &prefix, const std::string &suffix = {})
{
    if (path.size() <= prefix.size() + suffix.size() || path.compare(0, prefix.size(), prefix) != 0
        || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    std::string code = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    if (!isCode(code))
        return std::nullopt;
    return code;
}

SandboxResponse pictureReply(const std::string &role, const std::string &code, bool thumbnail)
{
    const std::string seed = role + "/" + code;
    SandboxResponse response = thumbnail
        ? RequestContext::reply(SamplePictureMaker::picture(seed, kThumbnailSide, kThumbnailSide), "image/jpeg")
        : RequestContext::reply(SamplePictureMaker::picture(seed, kPictureWidth, kPictureHeight), "image/jpeg");
    response.headers.emplace_back("Cache-Control", "max-age=86400");
    return response;
}

SandboxResponse page(const std::string &title, const std::string &head, const std::string &body)
{
    const std::string escapedTitle = escapeMarkup(title, MarkupEscape::Html);
    return RequestContext::reply("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escapedTitle
            + "</title>\n" + head + "</head>\n<body style=\"background:#222;color:#eee;font-family:sans-serif\">\n<h1>"
            + escapedTitle + "</h1>\n" + body + "\n</body></html>\n",
        "text/html; charset=utf-8");
}

using Answer = std::optional<SandboxResponse>;

Answer twitpic(const SandboxRequest &request, const HelperHosts &hosts)
{
    const std::string &path = request.path;
    if (auto code = codeIn(path, "/show/thumb/"))
        return pictureReply("twitpic", *code, true);
    if (auto code = codeIn(path, "/show/full/"))
        return pictureReply("twitpic", *code, false);
    if (auto code = codeIn(path, "/")) {
        const std::string src = hosts.base("twitpic") + "/show/full/" + *code;
        return page("Picture " + *code, "",
            "<div id=\"photo\"><img class=\"photo-large\" src=\"" + src + "\" alt=\"Picture " + *code + "\"></div>");
    }
    return std::nullopt;
}

Answer yfrog(const SandboxRequest &request, const HelperHosts &hosts)
{
    const std::string &path = request.path;
    if (auto code = codeIn(path, "/", ".th.jpg"))
        return pictureReply("yfrog", *code, true);
    if (auto code = codeIn(path, "/img/", ".jpg"))
        return pictureReply("yfrog", *code, false);
    if (auto code = codeIn(path, "/")) {
        const std::string href = hosts.base("yfrog") + "/img/" + *code + ".jpg";
        return page("Shared picture " + *code, "<link rel=\"image_src\" href=\"" + href + "\" />\n",
            "<p><img src=\"" + href + "\" width=\"400\"></p>");
    }
    return std::nullopt;
}

Answer twitrpix(const SandboxRequest &request)
{
    if (auto code = codeIn(request.path, "/thumb/"))
        return pictureReply("twitrpix", *code, true);
    // The image host and the link host are one here: the link is the picture.
    if (auto code = codeIn(request.path, "/"))
        return pictureReply("twitrpix", *code, false);
    return std::nullopt;
}

// twipl and the fifth host: a plain page at the link, the picture at a path
// of its own.
Answer pathHost(const SandboxRequest &request, const std::string &role, const std::string &picturePath)
{
    if (auto code = codeIn(request.path, "/show/thumb/"))
        return pictureReply(role, *code, true);
    if (auto code = codeIn(request.path, picturePath))
        return pictureReply(role, *code, false);
    if (auto code = codeIn(request.path, "/"))
        return page("Picture " + *code, "", "<p>A picture shared on " + role + ".</p>");
    return std::nullopt;
}

} // namespace

namespace PictureHostEndpoints {

void install(HelperHosts &hosts)
{
    const HelperHosts *table = &hosts;
    auto reading = [](auto answer) {
        return [answer](const SandboxRequest &request, RequestContext &context) -> Answer {
            if (!context.isGet())
                return std::nullopt;
            return answer(request);
        };
    };
    hosts.addRoute("twitpic", reading([table](const SandboxRequest &r) { return twitpic(r, *table); }));
    hosts.addRoute("yfrog", reading([table](const SandboxRequest &r) { return yfrog(r, *table); }));
    hosts.addRoute("twitrpix", reading([](const SandboxRequest &r) { return twitrpix(r); }));
    hosts.addRoute("twipl", reading([](const SandboxRequest &r) { return pathHost(r, "twipl", "/show/view/"); }));
    hosts.addRoute(
        "picture5", reading([](const SandboxRequest &r) { return pathHost(r, "picture5", "/show/large/"); }));
}

} // namespace PictureHostEndpoints
