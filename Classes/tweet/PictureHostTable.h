#pragma once

#include <QList>
#include <QString>

#include <optional>

struct AppConfig;

// The five picture services a tweet page recognises, in their fixed order
// (twitpic, yfrog, twitrpix, twipl, the fifth host), with where each keeps
// its thumbnails and full-size pictures. Built from the configuration: every
// address starts from a host's configured base, so a host that speaks https
// is addressed with https.
class PictureHostTable
{
public:
    enum class Service { Twitpic, Yfrog, Twitrpix, Twipl, Picture5 };

    struct Host
    {
        Service service;
        QString linkBase; // "http://host:port": links to the host start with it and "/"
        QString linkAuthority; // "host:port", compared exactly with a link's host
        QString imageBase; // thumbnails and pictures of twitrpix and twipl live here
    };

    // A link or a word of a text that names a picture on one of the hosts.
    struct Match
    {
        Service service;
        QString code; // the rest of the link after the host and "/"
    };

    static PictureHostTable fromConfig(const AppConfig &config);
    // The table of the process-wide configuration.
    static PictureHostTable current();

    const QList<Host> &hosts() const { return m_hosts; }
    const Host &host(Service service) const;

    // A word of a tweet that begins, exactly and with case, with a host's
    // base and "/"; the first such host in table order wins.
    std::optional<Match> matchWord(const QString &word) const;
    // A link whose host:port is exactly one of the table's hosts.
    std::optional<Match> matchLink(const QString &link) const;
    QString thumbnailAddress(const Match &match) const;
    // Whether the full-size picture's address is read from the picture page.
    static bool readsPage(Service service);
    // The full-size picture behind a link: read from the host's page for
    // twitpic and yfrog (nothing when the page lacks the marker), formed
    // from the code for the others.
    std::optional<QString> pictureAddress(const Match &match, const QByteArray &page) const;

    // "host:port" of a link ("scheme://host:port/..."), empty when it has none.
    static QString authorityOf(const QString &link);

private:
    QList<Host> m_hosts;
};
