// libFuzzer target: one raw HTTP request per input. The first byte picks
// the port (even: API, odd: search); the rest is "METHOD TARGET VERSION",
// header lines, a blank line and the body. Each input is answered by the
// router against one store seeded once with the small world.

#include "FaultControl.h"
#include "HttpExchange.h"
#include "OAuthVerifier.h"
#include "SandboxRouter.h"
#include "SandboxSeeder.h"
#include "SandboxStore.h"

#include <QTemporaryDir>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct World
{
    QTemporaryDir dir;
    SandboxStore store;
    OAuthVerifier verifier{store};
    FaultControl faults;
    SandboxRouter router{store, verifier, {"http://127.0.0.1:8471", "http://127.0.0.1:8471/"}};

    World()
    {
        if (!dir.isValid() || !store.open(dir.filePath("fuzz.db").toStdString()))
            std::abort();
        SandboxSeeder::seed(store, SandboxSeeder::Kind::Small, 1700000000);
        store.putConsumer("quillpost-sandbox-key", "quillpost-sandbox-secret", "Quillpost");
        router.setFaultControl(&faults);
        router.setClock([] { return std::int64_t(1700000000); });
    }
};

World &world()
{
    static World w;
    return w;
}

std::string lowered(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1 || size > 64 * 1024)
        return 0;
    World &w = world();
    SandboxRequest request;
    request.port = (data[0] & 1) ? SandboxRequest::Port::Search : SandboxRequest::Port::Api;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);

    const auto headEnd = text.find("\r\n\r\n");
    const std::string head = text.substr(0, headEnd);
    request.body = headEnd == std::string::npos ? std::string() : text.substr(headEnd + 4);

    const auto lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    const auto space1 = line.find(' ');
    const auto space2 = space1 == std::string::npos ? space1 : line.find(' ', space1 + 1);
    request.method = line.substr(0, space1);
    const std::string target = space1 == std::string::npos
        ? std::string()
        : line.substr(space1 + 1, space2 == std::string::npos ? space2 : space2 - space1 - 1);
    const auto mark = target.find('?');
    request.path = SandboxRequest::percentDecode(target.substr(0, mark), false);
    if (mark != std::string::npos)
        request.query = SandboxRequest::parseUrlEncoded(target.substr(mark + 1));

    std::size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        auto end = head.find("\r\n", at);
        if (end == std::string::npos)
            end = head.size();
        const std::string header = head.substr(at, end - at);
        const auto colon = header.find(':');
        if (colon != std::string::npos) {
            const std::string name = lowered(header.substr(0, colon));
            std::string value = header.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            if (name == "authorization")
                request.authorization = value;
            else if (name == "content-type")
                request.contentType = value;
            else if (name == "host")
                request.host = value;
        }
        at = end + 2;
    }

    const SandboxResponse response = w.router.handle(request);
    // Every answer is a real HTTP status; a 500 means a handler threw.
    if (response.status < 200 || response.status > 599 || response.status == 500)
        std::abort();
    // Faults armed by an input must not leak into the next one.
    w.faults.clear();
    return 0;
}
