/*
 * Runs a sandbox server in a temporary folder for tests and gives them shortcuts into its store.
 * The constructor prepares the folder, copies any certificate and starts the server with options
 * fixed for tests. A failure at any step is kept in m_error, and the server is then left
 * unstarted. Ports, hosts and the client configuration are read back from the running server and
 * its folder. The helpers create users, statuses, follows, messages, lists and access tokens
 * directly in the store by screen name.
 */
#include "SandboxFixture.h"

#include "OAuthEndpoints.h"
#include "PasswordHasher.h"

#include <QFile>

#include <chrono>
#include <stdexcept>

namespace {

std::int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

SandboxFixture::SandboxFixture(Seed seed, bool tls)
    : SandboxFixture(Options::with(seed, tls))
{
}

SandboxFixture::SandboxFixture(const Options &options)
    : m_server(std::make_unique<SandboxServer>())
{
    // Without a folder nothing is started, and the reason is left in m_error.
    if (!m_dir.isValid()) {
        m_error = "no temporary folder";
        return;
    }
    // Files are copied only when a TLS run names a certificate file. The key file must copy too,
    // and if either copy fails the server is not started.
    if (options.tls && !options.certificateFile.isEmpty()) {
        // The server keeps the files it finds in its data folder.
        if (!QFile::copy(options.certificateFile, m_dir.filePath(QStringLiteral("cert.pem")))
            || !QFile::copy(options.keyFile, m_dir.filePath(QStringLiteral("key.pem")))) {
            m_error = "cannot copy the certificate and key";
            return;
        }
    }
    SandboxServer::Options o;
    o.dataDir = m_dir.path().toStdString();
    // Port 0 is passed here; the ports in use are read back through apiPort, searchPort and
    // helperPort.
    o.port = 0;
    o.tls = options.tls;
    // Any seed other than Default or Small maps to "empty".
    o.seed = options.seed == Seed::Default ? "default" : options.seed == Seed::Small ? "small" : "empty";
    o.faults = true;
    o.quiet = options.quiet;
    o.anchor = options.anchor;
    o.slowVideoBytesPerSecond = options.slowVideoBytesPerSecond;
    o.flavour = options.flavour;
    // A test's client keeps its connections open until it ends, and the
    // server's end waits out their keep-alive: one second, not five. Not
    // zero: the keep-alive is also how long a new connection may take to
    // send its first request, and with zero a request that arrives a few
    // milliseconds late under load finds its connection closed.
    o.keepAliveSeconds = 1;
    // start writes any failure text into m_error.
    m_server->start(o, &m_error);
}

SandboxFixture::~SandboxFixture()
{
    m_server->stop();
}

bool SandboxFixture::isRunning() const
{
    return m_server->isRunning();
}

int SandboxFixture::apiPort() const
{
    return m_server->apiPort();
}

int SandboxFixture::searchPort() const
{
    return m_server->searchPort();
}

bool SandboxFixture::secure() const
{
    return m_server->secure();
}

QString SandboxFixture::apiHost() const
{
    // Always the loopback address, with the port the running server reports.
    return QStringLiteral("127.0.0.1:%1").arg(apiPort());
}

QString SandboxFixture::searchHost() const
{
    return QStringLiteral("127.0.0.1:%1").arg(searchPort());
}

QString SandboxFixture::helperHost(const std::string &role) const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_server->helperPort(role));
}

QString SandboxFixture::certificatePath() const
{
    // Empty unless the server runs with TLS.
    return secure() ? QString::fromStdString(m_server->certificatePath()) : QString();
}

QString SandboxFixture::dataPath() const
{
    return m_dir.path();
}

AppConfig SandboxFixture::appConfig() const
{
    // The file the sandbox wrote for clients is the one description of it.
    return AppConfig::load(dataPath() + QStringLiteral("/client.conf"));
}

std::int64_t SandboxFixture::createUser(
    const std::string &screenName, const std::string &password, const std::string &location)
{
    UserRow user;
    user.screenName = screenName;
    user.name = screenName;
    user.location = location;
    // The user is created a day (86400 seconds) before now, with a fixed time zone.
    user.createdAt = nowSeconds() - 86400;
    user.timeZone = "London";
    // An empty password stores an empty hash instead of a hash of the empty string.
    return store().insertUser(user, password.empty() ? std::string() : PasswordHasher::hash(password));
}

std::int64_t SandboxFixture::userId(const std::string &screenName)
{
    const auto user = store().userByName(screenName);
    // Unknown names throw, so every helper that takes a screen name fails the same way.
    if (!user)
        throw std::invalid_argument("no user " + screenName);
    return user->id;
}

std::int64_t SandboxFixture::createStatus(const std::string &screenName, const std::string &text,
    std::int64_t createdAt, std::optional<GeoPoint> geo, std::int64_t inReplyTo)
{
    StatusRow status;
    status.userId = userId(screenName);
    status.text = text;
    // A createdAt of 0 means now.
    status.createdAt = createdAt ? createdAt : nowSeconds();
    status.source = "web";
    status.geo = geo;
    // Reply fields are filled only when the target status exists, so an unknown target gives a
    // plain status. A target whose author is gone gets the ids but no screen name.
    if (inReplyTo > 0) {
        if (const auto target = store().statusById(inReplyTo)) {
            status.inReplyToStatusId = target->id;
            status.inReplyToUserId = target->userId;
            if (const auto author = store().userById(target->userId))
                status.inReplyToScreenName = author->screenName;
        }
    }
    return store().insertStatus(status);
}

void SandboxFixture::follow(const std::string &follower, const std::string &followee)
{
    store().follow(userId(follower), userId(followee));
}

void SandboxFixture::block(const std::string &blocker, const std::string &blocked)
{
    store().block(userId(blocker), userId(blocked));
}

void SandboxFixture::favorite(const std::string &screenName, std::int64_t statusId)
{
    store().addFavorite(userId(screenName), statusId);
}

std::int64_t SandboxFixture::createMessage(const std::string &from, const std::string &to, const std::string &text)
{
    MessageRow message;
    message.senderId = userId(from);
    message.recipientId = userId(to);
    message.text = text;
    message.createdAt = nowSeconds();
    return store().insertMessage(message);
}

std::int64_t SandboxFixture::createList(const std::string &owner, const std::string &name, const std::string &mode)
{
    ListRow list;
    list.ownerId = userId(owner);
    list.name = name;
    list.mode = mode;
    list.createdAt = nowSeconds();
    return store().insertList(list);
}

AccessTokenRow SandboxFixture::tokenFor(const std::string &screenName)
{
    const std::int64_t id = userId(screenName);
    // Reuses the user's token for this consumer key when the store has one, so accessToken and
    // accessTokenSecret called one after the other return a matching pair.
    if (auto existing = store().accessTokenFor(id, consumerKey()))
        return *existing;
    AccessTokenRow token;
    // The token is the user id, a dash and randomToken(20); the secret is a separate
    // randomToken(20).
    token.token = std::to_string(id) + "-" + OAuthEndpoints::randomToken(20);
    token.secret = OAuthEndpoints::randomToken(20);
    token.consumerKey = consumerKey();
    token.userId = id;
    store().insertAccessToken(token);
    return token;
}

std::string SandboxFixture::accessTokenData(const std::string &screenName)
{
    const AccessTokenRow token = tokenFor(screenName);
    const auto user = store().userById(token.userId);
    // The result is shaped like an access-token reply body, and the screen name falls back to the
    // argument when the user row is missing.
    return "oauth_token=" + token.token + "&oauth_token_secret=" + token.secret
        + "&user_id=" + std::to_string(token.userId) + "&screen_name=" + (user ? user->screenName : screenName);
}

std::string SandboxFixture::accessToken(const std::string &screenName)
{
    return tokenFor(screenName).token;
}

std::string SandboxFixture::accessTokenSecret(const std::string &screenName)
{
    return tokenFor(screenName).secret;
}
