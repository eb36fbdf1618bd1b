/*
 * Runs the video helper host. install registers route under the "video" role, and route takes
 * multipart uploads at "/api/upload" and serves stored videos by code. upload validates the form,
 * checks the account through UploadAccount and stores a MediaRow. Errors on the upload path are
 * JSON bodies from jsonError with the given status; other unknown paths give nullopt.
 */
#include "VideoHostEndpoints.h"

#include "HelperHosts.h"
#include "JsonWriter.h"
#include "MarkupEscape.h"
#include "RequestContext.h"
#include "SandboxLog.h"
#include "UploadAccount.h"

#include <map>
#include <string>

namespace {

const char *const kRole = "video";

SandboxResponse jsonError(int status, const std::string &message)
{
    SandboxResponse response
        = RequestContext::reply(JsonWriter().beginObject().field("error", message).endObject().take());
    response.status = status;
    return response;
}

SandboxResponse upload(const SandboxRequest &request, RequestContext &context)
{
    // Indexes the parts by name; a second part with a name already seen fails emplace, and the
    // form is refused with 400.
    std::map<std::string, const FormPart *> byName;
    for (const FormPart &part : request.parts) {
        if (!byName.emplace(part.name, &part).second)
            return jsonError(400, "The part " + part.name + " came twice.");
    }
    for (const char *name : {"username", "password", "message", "media"}) {
        if (!byName.count(name))
            return jsonError(400, std::string("The form has no ") + name + ".");
    }
    // Checked after duplicates and missing names: with all four names present, any further
    // distinct name makes the size exceed 4.
    if (byName.size() != 4)
        return jsonError(400, "The form has parts this host does not take.");
    const FormPart &media = *byName["media"];
    if (media.filename.empty() || media.content.empty())
        return jsonError(400, "The media part holds no file.");
    // The account is checked only once the form is well formed, so a malformed form gets 400 even
    // when the password is also wrong.
    const auto user = UploadAccount::check(context.store(), byName["username"]->content, byName["password"]->content);
    if (!user)
        return jsonError(401, "Invalid username or password");

    MediaRow row;
    row.role = kRole;
    row.userId = user->id;
    row.message = byName["message"]->content;
    // Keeps the sent type only if it starts with "video/"; anything else is stored as
    // "application/octet-stream".
    row.contentType = media.contentType.rfind("video/", 0) == 0 ? media.contentType : "application/octet-stream";
    row.data = media.content;
    row.createdAt = context.now();
    const std::string code = context.store().insertMedia(row);
    // The media URL uses the configured base for the video role, or, when none is set, the scheme
    // and host the upload came in on.
    std::string base = context.helperHosts() ? context.helperHosts()->base(kRole) : std::string();
    if (base.empty())
        base = request.scheme + "://" + request.host;
    qCInfo(lcSandbox, "video took %zu bytes from %s: %s", media.content.size(), user->screenName.c_str(), code.c_str());
    return RequestContext::reply(
        JsonWriter().beginObject().field("media_id", code).field("media_url", base + "/" + code).endObject().take());
}

} // namespace

void VideoHostEndpoints::install(HelperHosts &hosts)
{
    hosts.addRoute(kRole, &VideoHostEndpoints::route);
}

std::optional<SandboxResponse> VideoHostEndpoints::route(const SandboxRequest &request, RequestContext &context)
{
    if (request.path == "/api/upload") {
        // Any method but POST on the upload path gets 405 rather than falling through to the page
        // lookup.
        if (request.method != "POST")
            return jsonError(405, "Uploads are POSTed.");
        return upload(request, context);
    }
    // Paths of 2 to 64 characters are tried as a code, with an optional "/file" suffix; an unknown
    // code gives nullopt.
    if (!context.isGet() || request.path.size() < 2 || request.path.size() > 64)
        return std::nullopt;
    std::string code = request.path.substr(1);
    const bool file = code.size() > 5 && code.compare(code.size() - 5, 5, "/file") == 0;
    if (file)
        code.resize(code.size() - 5);
    const auto media = context.store().media(kRole, code);
    if (!media)
        return std::nullopt;
    if (file)
        return RequestContext::reply(media->data, media->contentType);
    // Both the code and the stored message are escaped before going into the page.
    const std::string escapedCode = escapeMarkup(code, MarkupEscape::Html);
    return RequestContext::reply("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Video " + escapedCode
            + "</title></head>\n<body><video controls src=\"/" + escapedCode + "/file\"></video>\n<p>"
            + escapeMarkup(media->message, MarkupEscape::Html) + "</p></body></html>\n",
        "text/html; charset=utf-8");
}
