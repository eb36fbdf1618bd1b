/*
 * Loads and saves the service configuration as an INI file through QSettings. One table pairs each
 * "group/key" with a QString member of AppConfig, and both load and save walk it; the secure flag
 * and signed_post_parameters are handled by hand after the loop. load starts from the struct's
 * built-in defaults and overwrites only the keys the file holds, then tidies the roots and makes a
 * relative CA path absolute. current() loads from defaultPath() on first use and keeps the result
 * in a function-local static until setCurrent replaces it.
 */
#include "AppConfig.h"

#include "AppPaths.h"
#include "LoggingCategories.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace {

// One table entry: the INI section and key, and a pointer to the AppConfig member, so load and
// save can reach any field as config.*member without naming it.
struct Field
{
    const char *group;
    const char *key;
    QString AppConfig::*member;
};

// One table drives both load and save so the two never disagree.
const Field kFields[] = {
    {"service", "api_host", &AppConfig::apiHost},
    {"service", "search_host", &AppConfig::searchHost},
    {"service", "ca_file", &AppConfig::caFile},
    {"service", "home_page", &AppConfig::homePage},
    {"service", "consumer_key", &AppConfig::consumerKey},
    {"service", "consumer_secret", &AppConfig::consumerSecret},
    {"service", "reachability_host", &AppConfig::reachabilityHost},
    {"service", "url_scheme", &AppConfig::urlScheme},
    {"service", "tile_url", &AppConfig::tileUrl},
    {"service", "satellite_tile_url", &AppConfig::satelliteTileUrl},
    {"service", "hybrid_tile_url", &AppConfig::hybridTileUrl},
    {"service", "tile_attribution", &AppConfig::tileAttribution},
    {"service", "position_source", &AppConfig::positionSource},
    {"service", "api_root", &AppConfig::apiRoot},
    {"service", "oauth_root", &AppConfig::oauthRoot},
    {"service", "search_root", &AppConfig::searchRoot},
    {"hosts", "twitpic", &AppConfig::twitpicHost},
    {"hosts", "yfrog", &AppConfig::yfrogHost},
    {"hosts", "twitrpix", &AppConfig::twitrpixHost},
    {"hosts", "twipl", &AppConfig::twiplHost},
    {"hosts", "picture5", &AppConfig::picture5Host},
    {"hosts", "video", &AppConfig::videoHost},
    {"hosts", "shortener", &AppConfig::shortenerHost},
    {"hosts", "map", &AppConfig::mapHost},
    {"hosts", "profile_picture", &AppConfig::profilePictureHost},
    {"hosts", "twitrpix_image", &AppConfig::twitrpixImageHost},
    {"hosts", "twipl_web", &AppConfig::twiplWebHost},
};

// Gives QSettings' path form, e.g. {"hosts", "map"} becomes "hosts/map", which reads the key map
// in the [hosts] section.
QString settingsKey(const Field &f)
{
    return QLatin1String(f.group) + QLatin1Char('/') + QLatin1String(f.key);
}

// The two spellings of signed_post_parameters: save writes them and load recognises them.
const QString kBodyOnly = QStringLiteral("body");
const QString kQueryAndBody = QStringLiteral("query_and_body");

// "/api/" and "api" name the same root.
QString trimmedRoot(const QString &root)
{
    // Example: " /v2// " is trimmed to "/v2//", loses its leading slash to give "v2//", then is
    // chopped to "v2"; a value of only slashes becomes empty.
    QString trimmed = root.trimmed();
    while (trimmed.startsWith(QLatin1Char('/')))
        trimmed.remove(0, 1);
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed;
}

// Stays empty until current() or setCurrent() fills it.
std::unique_ptr<AppConfig> &currentConfig()
{
    static std::unique_ptr<AppConfig> config;
    return config;
}

} // namespace

AppConfig AppConfig::load(const QString &path)
{
    AppConfig config;
    // An empty path or an unreadable file returns the defaults without opening QSettings.
    if (path.isEmpty() || !QFileInfo(path).isReadable())
        return config;
    QSettings ini(path, QSettings::IniFormat);
    // A key absent from the file gives an invalid QVariant, so that member keeps its default.
    for (const Field &f : kFields) {
        const QVariant value = ini.value(settingsKey(f));
        // QSettings reads an unquoted value with commas ("37.5,127.0") as a list.
        if (value.typeId() == QMetaType::QStringList)
            config.*(f.member) = value.toStringList().join(QLatin1Char(','));
        else if (value.isValid())
            config.*(f.member) = value.toString();
    }
    // Both roots are trimmed whether they came from the file or from the defaults.
    config.apiRoot = trimmedRoot(config.apiRoot);
    config.oauthRoot = trimmedRoot(config.oauthRoot);
    // A search_root present in the file is kept after trimming, even when empty. When it is absent
    // it copies the API root, except when that root equals the default "1": api_root "/v2/" gives
    // searchRoot "v2", and no api_root gives an empty one.
    if (ini.contains(QStringLiteral("service/search_root")))
        config.searchRoot = trimmedRoot(config.searchRoot);
    else
        config.searchRoot = config.apiRoot == AppConfig().apiRoot ? QString() : config.apiRoot;
    // A missing or empty value keeps QueryAndBody without a word; an unknown value also keeps it
    // but logs a warning.
    const QString postParameters = ini.value(QStringLiteral("service/signed_post_parameters")).toString().trimmed();
    if (postParameters == kBodyOnly)
        config.signedPostParameters = SignedPostParameters::BodyOnly;
    else if (!postParameters.isEmpty() && postParameters != kQueryAndBody)
        qCWarning(lcPlatform, "service.conf: signed_post_parameters=%s is not known; using query_and_body",
            qPrintable(postParameters));
    // Only "false" (in any case) or "0" turns https off; any other value, "no" included, turns it
    // on, and a missing key keeps the default.
    const QVariant secure = ini.value(QStringLiteral("service/secure"));
    if (secure.isValid())
        config.secure = secure.toString().compare(QLatin1String("false"), Qt::CaseInsensitive) != 0
            && secure.toString() != QLatin1String("0");
    // A relative CA file is taken relative to the configuration file.
    if (!config.caFile.isEmpty() && QFileInfo(config.caFile).isRelative())
        config.caFile = QFileInfo(path).absoluteDir().filePath(config.caFile);
    return config;
}

bool AppConfig::save(const QString &path) const
{
    // QSettings keeps keys of an existing file that the table does not name; every table field is
    // written, empty ones too.
    QSettings ini(path, QSettings::IniFormat);
    for (const Field &f : kFields)
        ini.setValue(settingsKey(f), this->*(f.member));
    ini.setValue(QStringLiteral("service/secure"), secure ? QStringLiteral("true") : QStringLiteral("false"));
    ini.setValue(QStringLiteral("service/signed_post_parameters"),
        signedPostParameters == SignedPostParameters::BodyOnly ? kBodyOnly : kQueryAndBody);
    // sync() writes to disk first, so status() reports an access or format error as false.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QString AppConfig::hostBase(const QString &host)
{
    if (host.contains(QLatin1String("://")))
        return host.endsWith(QLatin1Char('/')) ? host.chopped(1) : host;
    return QStringLiteral("http://") + host;
}

QString AppConfig::hostAuthority(const QString &host)
{
    const qsizetype scheme = host.indexOf(QLatin1String("://"));
    QString authority = scheme < 0 ? host : host.mid(scheme + 3);
    const qsizetype slash = authority.indexOf(QLatin1Char('/'));
    return slash < 0 ? authority : authority.left(slash);
}

QString AppConfig::defaultPath()
{
    // A non-empty QUILLPOST_CONFIG wins; otherwise configDirectory() also creates that folder as
    // it answers.
    QString fromEnv = qEnvironmentVariable("QUILLPOST_CONFIG");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return AppPaths::configDirectory() + QStringLiteral("/service.conf");
}

const AppConfig &AppConfig::current()
{
    auto &config = currentConfig();
    if (!config)
        config = std::make_unique<AppConfig>(load(defaultPath()));
    return *config;
}

void AppConfig::setCurrent(const AppConfig &config)
{
    // Stores a copy and replaces the object current() returned until now.
    currentConfig() = std::make_unique<AppConfig>(config);
}
