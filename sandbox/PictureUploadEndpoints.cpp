/*
 * Takes picture uploads on every picture host: install adds the one static route to each role, and
 * route checks the method and path, the part names and their order for that role, the file name
 * rules, the picture's real format and the account, in that order, stopping at the first failure
 * with an XML error. An upload that passes is stored as a media row tagged with the role. The
 * reply gives the new code and an address built from the host's base or, lacking one, from the
 * scheme and host of the request.
 */
#include "PictureUploadEndpoints.h"

#include "HelperHosts.h"
#include "MarkupEscape.h"
#include "RequestContext.h"
#include "SandboxLog.h"
#include "UploadAccount.h"

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// Each of these roles gets the same route; request.role tells it which form to expect.
const char *const kPictureRoles[] = {"twitpic", "yfrog", "twitrpix", "twipl", "picture5"};

// The parts a host takes, in order; the last one is the picture.
std::vector<std::string> expectedParts(const std::string &role)
{
    if (role == "twipl")
        return {"source", "username", "password", "message", "media1"};
    if (role == "picture5")
        return {"source", "username", "password", "message", "media"};
    // Every other role puts message before password.
    return {"source", "username", "message", "password", "media"};
}

// The status is set after reply builds the response, replacing the one reply gave it.
SandboxResponse answer(int status, const std::string &xml)
{
    SandboxResponse response
        = RequestContext::reply("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + xml, "application/xml; charset=utf-8");
    response.status = status;
    return response;
}

// Only the message is escaped for XML; the numeric code is written as given.
SandboxResponse failure(int status, int code, const std::string &message)
{
    return answer(status,
        "<rsp stat=\"fail\">\n <err code=\"" + std::to_string(code) + "\" msg=\""
            + escapeMarkup(message, MarkupEscape::Xml) + "\" />\n</rsp>\n");
}

// The picture's real type, or "" when it does not decode as one.
std::string pictureType(const std::string &data)
{
    const QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
    // Formats are tried in this order and the first that decodes wins, so the type kept follows
    // the bytes, not the type the client declared.
    static const std::array<std::pair<const char *, const char *>, 3> kFormats{{
        {"JPEG", "image/jpeg"},
        {"PNG", "image/png"},
        {"GIF", "image/gif"},
    }};
    for (const auto &[format, type] : kFormats) {
        QImage image;
        if (image.loadFromData(bytes, format) && !image.isNull())
            return type;
    }
    return {};
}

} // namespace

void PictureUploadEndpoints::install(HelperHosts &hosts)
{
    for (const char *role : kPictureRoles)
        hosts.addRoute(role, &PictureUploadEndpoints::route);
}

std::optional<SandboxResponse> PictureUploadEndpoints::route(const SandboxRequest &request, RequestContext &context)
{
    if (request.method != "POST" || (request.path != "/upload" && request.path != "/api/upload"))
        return std::nullopt;

    const std::vector<std::string> names = expectedParts(request.role);
    const std::vector<FormPart> &parts = request.parts;
    // The part count must match exactly, each part must carry the expected name at its position,
    // and only the last part may, and must, have a file name; for twipl a form with "media" in
    // place of "media1", or with a file name on "message", is refused.
    bool wellFormed = parts.size() == names.size();
    for (std::size_t i = 0; wellFormed && i < parts.size(); ++i) {
        const bool isFile = i + 1 == names.size();
        wellFormed = parts[i].name == names[i] && parts[i].filename.empty() != isFile;
    }
    if (!wellFormed)
        return failure(400, 1004, "The form does not have the parts this host takes.");
    const FormPart &media = parts.back();
    // The forms with a fixed file name declare it and its type exactly so.
    if ((request.role == "twipl" || request.role == "picture5")
        && (media.filename != "FromQuillpostForiPhone.jpg" || media.contentType != "image/jpg"))
        return failure(400, 1004, "The picture part is not named as this host takes it.");
    // The declared content type goes no further than the file name check; the type stored is the
    // one found by decoding.
    const std::string type = pictureType(media.content);
    if (type.empty())
        return failure(400, 1005, "The file is not a picture.");

    // The parts stand where the host's order puts them.
    auto part = [&](const std::string &name) -> const std::string & {
        // Only called with names from the list, and the form already matched that list, so the
        // found index always lies within parts.
        const auto at = std::find(names.begin(), names.end(), name);
        return parts[static_cast<std::size_t>(at - names.begin())].content;
    };
    // The account is checked only after the form and picture pass, so a malformed form answers 400
    // even with a wrong password.
    const auto user = UploadAccount::check(context.store(), part("username"), part("password"));
    if (!user)
        return failure(401, 1001, "Invalid username or password");

    MediaRow row;
    row.role = request.role;
    row.userId = user->id;
    row.message = part("message");
    row.contentType = type;
    row.data = media.content;
    row.createdAt = context.now();
    const std::string code = context.store().insertMedia(row);
    // Without a helper table or a base for this role, the address falls back to the scheme and
    // host the request came to.
    std::string base = context.helperHosts() ? context.helperHosts()->base(request.role) : std::string();
    if (base.empty())
        base = request.scheme + "://" + request.host;
    const std::string address = base + "/" + code;
    qCInfo(lcSandbox, "%s took a picture of %zu bytes from %s: %s", request.role.c_str(), media.content.size(),
        user->screenName.c_str(), code.c_str());
    return answer(200,
        "<rsp stat=\"ok\">\n <mediaid>" + code + "</mediaid>\n <mediaurl>" + escapeMarkup(address, MarkupEscape::Xml)
            + "</mediaurl>\n</rsp>\n");
}
