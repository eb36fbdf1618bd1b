/*
 * Serves the read side of the picture hosts: install registers one GET-only handler per host role,
 * and each handler tries the request path against that host's thumbnail, picture and page shapes,
 * answering with the first match. Codes are pulled from paths by codeIn and checked by isCode;
 * pictureReply then serves an upload kept in the store under that role and code, or a sample
 * picture seeded by role and code when none is kept or its thumbnail cannot be made. Pages are
 * small HTML documents whose image addresses come from the HelperHosts table, so a page points at
 * its host's own picture route.
 */
#include "PictureHostEndpoints.h"

#include "HelperHosts.h"
#include "MarkupEscape.h"
#include "RequestContext.h"
#include "SamplePictureMaker.h"
#include "SandboxStore.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cctype>

namespace {

// Thumbnails fit within 150 x 150; sample full pictures are drawn 800 x 600.
constexpr int kThumbnailSide = 150;
constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;

// Up to 32 ASCII letters, digits, "_" or "-"; because "/" and "." are excluded, the plain "/"
// prefix matches only a single-segment path, so "/show/full/x" or "/x.th.jpg" never pass as a code
// under it.
bool isCode(const std::string &text)
{
    return !text.empty() && text.size() <= 32 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

// The code after a path prefix and before a suffix, when the path has that form.
std::optional<std::string> codeIn(const std::string &path, const std::string &prefix, const std::string &suffix = {})
{
    // The strict comparison makes the code at least one character long: "/img/.jpg" with prefix
    // "/img/" and suffix ".jpg" is rejected, while "/img/ab1.jpg" gives "ab1".
    if (path.size() <= prefix.size() + suffix.size() || path.compare(0, prefix.size(), prefix) != 0
        || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    std::string code = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    if (!isCode(code))
        return std::nullopt;
    return code;
}

// An uploaded picture reduced to fit the thumbnail square, as JPEG; empty
// when it does not decode.
std::string thumbnailOf(const std::string &data)
{
    QImage picture;
    // Bytes that do not decode give an empty string, which pictureReply takes as the sign to fall
    // back to a sample.
    if (!picture.loadFromData(QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()))))
        return {};
    // Only pictures larger than the square are scaled, keeping proportions, so 800 x 600 becomes
    // 150 wide and about 112 high while 100 x 80 stays as it is.
    if (picture.width() > kThumbnailSide || picture.height() > kThumbnailSide)
        picture = picture.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Converting to RGB32 drops any alpha channel before JPEG encoding at quality 85.
    picture.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 85);
    return bytes.toStdString();
}

// A picture uploaded to this host under the code is served as it came (its
// thumbnail made from it); any other code has a sample picture of its own.
SandboxResponse pictureReply(RequestContext &context, const std::string &role, const std::string &code, bool thumbnail)
{
    if (const auto uploaded = context.store().media(role, code)) {
        // With an upload, the full picture goes out with its stored content type; a thumbnail that
        // cannot be made sends the request on to the sample picture instead.
        std::string thumb = thumbnail ? thumbnailOf(uploaded->data) : std::string();
        if (!thumbnail || !thumb.empty()) {
            SandboxResponse response = thumbnail ? RequestContext::reply(std::move(thumb), "image/jpeg")
                                                 : RequestContext::reply(uploaded->data, uploaded->contentType);
            response.headers.emplace_back("Cache-Control", "max-age=86400");
            return response;
        }
    }
    // Seeding with the role as well as the code gives the same code a different sample on each
    // host.
    const std::string seed = role + "/" + code;
    SandboxResponse response = thumbnail
        ? RequestContext::reply(SamplePictureMaker::picture(seed, kThumbnailSide, kThumbnailSide), "image/jpeg")
        : RequestContext::reply(SamplePictureMaker::picture(seed, kPictureWidth, kPictureHeight), "image/jpeg");
    response.headers.emplace_back("Cache-Control", "max-age=86400");
    return response;
}

SandboxResponse page(const std::string &title, const std::string &head, const std::string &body)
{
    // Only the title is escaped; head and body go in as given, and the callers build them from
    // codes that passed isCode and from host bases.
    const std::string escapedTitle = escapeMarkup(title, MarkupEscape::Html);
    return RequestContext::reply("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escapedTitle
            + "</title>\n" + head + "</head>\n<body style=\"background:#222;color:#eee;font-family:sans-serif\">\n<h1>"
            + escapedTitle + "</h1>\n" + body + "\n</body></html>\n",
        "text/html; charset=utf-8");
}

using Answer = std::optional<SandboxResponse>;

Answer twitpic(const SandboxRequest &request, RequestContext &context, const HelperHosts &hosts)
{
    const std::string &path = request.path;
    if (auto code = codeIn(path, "/show/thumb/"))
        return pictureReply(context, "twitpic", *code, true);
    if (auto code = codeIn(path, "/show/full/"))
        return pictureReply(context, "twitpic", *code, false);
    if (auto code = codeIn(path, "/")) {
        // The page's image points at this host's full picture route through its HelperHosts base.
        const std::string src = hosts.base("twitpic") + "/show/full/" + *code;
        return page("Picture " + *code, "",
            "<div id=\"photo\"><img class=\"photo-large\" src=\"" + src + "\" alt=\"Picture " + *code + "\"></div>");
    }
    return std::nullopt;
}

Answer yfrog(const SandboxRequest &request, RequestContext &context, const HelperHosts &hosts)
{
    const std::string &path = request.path;
    if (auto code = codeIn(path, "/", ".th.jpg"))
        return pictureReply(context, "yfrog", *code, true);
    if (auto code = codeIn(path, "/img/", ".jpg"))
        return pictureReply(context, "yfrog", *code, false);
    if (auto code = codeIn(path, "/")) {
        const std::string href = hosts.base("yfrog") + "/img/" + *code + ".jpg";
        return page("Shared picture " + *code, "<link rel=\"image_src\" href=\"" + href + "\" />\n",
            "<p><img src=\"" + href + "\" width=\"400\"></p>");
    }
    return std::nullopt;
}

Answer twitrpix(const SandboxRequest &request, RequestContext &context)
{
    // A "/thumb/CODE" path cannot match the plain "/" shape, so this test alone decides
    // thumbnails.
    if (auto code = codeIn(request.path, "/thumb/"))
        return pictureReply(context, "twitrpix", *code, true);
    // The image host and the link host are one here: the link is the picture.
    if (auto code = codeIn(request.path, "/"))
        return pictureReply(context, "twitrpix", *code, false);
    return std::nullopt;
}

// twipl and the fifth host: a plain page at the link, the picture at a path
// of its own.
Answer pathHost(
    const SandboxRequest &request, RequestContext &context, const std::string &role, const std::string &picturePath)
{
    // The path hosts share the page and thumbnail shapes; only the picture path differs, as the
    // caller gives it.
    if (auto code = codeIn(request.path, "/show/thumb/"))
        return pictureReply(context, role, *code, true);
    if (auto code = codeIn(request.path, picturePath))
        return pictureReply(context, role, *code, false);
    if (auto code = codeIn(request.path, "/"))
        return page("Picture " + *code, "", "<p>A picture shared on " + role + ".</p>");
    return std::nullopt;
}

} // namespace

namespace PictureHostEndpoints {

void install(HelperHosts &hosts)
{
    // The routes keep a pointer to the table they are added to, so they rely on hosts outliving
    // them.
    const HelperHosts *table = &hosts;
    // Wraps a handler so that any method other than GET answers nothing, leaving such requests,
    // the upload POST among them, to other routes.
    auto reading = [](auto answer) {
        return [answer](const SandboxRequest &request, RequestContext &context) -> Answer {
            if (!context.isGet())
                return std::nullopt;
            return answer(request, context);
        };
    };
    hosts.addRoute(
        "twitpic", reading([table](const SandboxRequest &r, RequestContext &c) { return twitpic(r, c, *table); }));
    hosts.addRoute(
        "yfrog", reading([table](const SandboxRequest &r, RequestContext &c) { return yfrog(r, c, *table); }));
    hosts.addRoute("twitrpix", reading([](const SandboxRequest &r, RequestContext &c) { return twitrpix(r, c); }));
    hosts.addRoute("twipl",
        reading([](const SandboxRequest &r, RequestContext &c) { return pathHost(r, c, "twipl", "/show/view/"); }));
    hosts.addRoute("picture5",
        reading([](const SandboxRequest &r, RequestContext &c) { return pathHost(r, c, "picture5", "/show/large/"); }));
}

} // namespace PictureHostEndpoints
