#pragma once

#include <QString>
#include <QStringList>

// The configuration values set once for the application: which service and
// which helper hosts it talks to, and with which OAuth consumer. Read from an
// INI file; every value has a built-in default that points at the reference
// service on this machine, so a fresh start works without any file.
//
// File: $QUILLPOST_CONFIG, else "service.conf" in the config directory.
//   [service]  api_host, search_host, secure, ca_file, home_page,
//              consumer_key, consumer_secret, reachability_host, url_scheme,
//              position_source (see LocationManager),
//              api_root, oauth_root, search_root, signed_post_parameters,
//              tile_url, satellite_tile_url, hybrid_tile_url, tile_attribution
//   [hosts]    twitpic, yfrog, twitrpix, twipl, picture5, video, shortener,
//              map, profile_picture, twitrpix_image, twipl_web
// A host is "host" or "host:port" (http), or a base address with its scheme
// ("https://host:port") for a helper host that speaks https.
struct AppConfig
{
    // Hosts are "host" or "host:port", without scheme.
    QString apiHost = QStringLiteral("127.0.0.1:8470");
    QString searchHost = QStringLiteral("127.0.0.1:8471");
    bool secure = true; // https for the API host
    QString caFile; // extra trusted certificate(s), PEM
    QString homePage = QStringLiteral("http://127.0.0.1:8471/");
    QString consumerKey = QStringLiteral("quillpost-sandbox-key");
    QString consumerSecret = QStringLiteral("quillpost-sandbox-secret");
    QString reachabilityHost = QStringLiteral("127.0.0.1:8470");
    QString urlScheme = QStringLiteral("quillpost");
    // Where positions come from: "desktop", "nmea:/path/to/log.nmea" or a
    // fixed "LAT,LONG" (see LocationManager).
    QString positionSource = QStringLiteral("desktop");

    // Where the service keeps its interfaces on its hosts: REST paths are
    // "<api_root>/statuses/...", the token steps and the authorisation page
    // "<oauth_root>/request_token" and so on, search and trends
    // "<search_root>/search.json". Written without slashes at either end; an
    // empty root puts the paths at the top of the host. A search root not
    // named in the file follows the API root, except under the default
    // version root "1", whose search host answers at its top.
    QString apiRoot = QStringLiteral("1");
    QString oauthRoot = QStringLiteral("oauth");
    QString searchRoot;

    // How a signed POST carries its parameters: in the query and again in
    // the body (the default), or in the body only, for services that merge
    // the two by name when they check the signature.
    enum class SignedPostParameters { QueryAndBody, BodyOnly };
    SignedPostParameters signedPostParameters = SignedPostParameters::QueryAndBody;

    // The picture-host table, in its fixed order, and the other helpers; the
    // defaults are the reference service's ports.
    QString twitpicHost = QStringLiteral("127.0.0.1:8472");
    QString yfrogHost = QStringLiteral("127.0.0.1:8473");
    QString twitrpixHost = QStringLiteral("127.0.0.1:8474");
    QString twiplHost = QStringLiteral("127.0.0.1:8475");
    QString picture5Host = QStringLiteral("127.0.0.1:8476");
    QString videoHost = QStringLiteral("127.0.0.1:8477");
    QString shortenerHost = QStringLiteral("127.0.0.1:8478");
    QString mapHost = QStringLiteral("127.0.0.1:8479");
    QString profilePictureHost = QStringLiteral("127.0.0.1:8480");
    // Where two picture services keep their pictures when that is not their
    // link host; empty: the link host.
    QString twitrpixImageHost;
    QString twiplWebHost;

    // Map tiles: address templates with {z}, {x} and {y} (standard XYZ PNG
    // tiles), one per map type; an empty one means that type is not offered.
    // The attribution is shown on the map and names the tiles' source.
    QString tileUrl = QStringLiteral("http://127.0.0.1:8482/{z}/{x}/{y}.png");
    QString satelliteTileUrl;
    QString hybridTileUrl;
    QString tileAttribution = QStringLiteral("Map tiles: Quillpost sandbox");

    QString apiScheme() const { return secure ? QStringLiteral("https") : QStringLiteral("http"); }
    // The base address of a helper host value: "http://" + host, or the
    // value itself where it names its scheme.
    static QString hostBase(const QString &host);
    // The host:port part of a helper host value, as links in statuses name it.
    static QString hostAuthority(const QString &host);

    // Reads a file; keys missing from it keep their defaults. A missing or
    // unreadable file gives the defaults.
    static AppConfig load(const QString &path);
    // Writes every value (used by tools and tests).
    bool save(const QString &path) const;

    static QString defaultPath();
    // The process-wide configuration, loaded from defaultPath() on first use.
    static const AppConfig &current();
    static void setCurrent(const AppConfig &config);
};
