/*
 * Maps picture-host links and tweet words to a service and a picture code, and forms thumbnail and
 * full-size addresses from them. fromConfig() builds the five hosts in the order of Service, so
 * host() can index m_hosts by the enum's value; a host without a separate image host uses its link
 * base for images. matchWord() compares text prefixes and matchLink() compares the exact authority
 * from authorityOf(), and both return the code after the host's "/". pictureAddress() reads the
 * address from fetched page HTML for twitpic and yfrog and builds it from the code for the rest.
 */
#include "PictureHostTable.h"

#include "AppConfig.h"

namespace {

// The text between the first `start` and the next `end` after it.
std::optional<QString> between(const QByteArray &page, const QByteArray &start, const QByteArray &end)
{
    // Example: with start src=" and end " alt, a page holding src="a/p.jpg" alt yields "a/p.jpg".
    // A missing start or end, or an address left empty after filtering, gives nothing.
    const qsizetype from = page.indexOf(start);
    if (from < 0)
        return std::nullopt;
    const qsizetype begin = from + start.size();
    const qsizetype to = page.indexOf(end, begin);
    if (to < 0)
        return std::nullopt;
    // Pages are read as ASCII; anything else in the address is dropped.
    QString address = QString::fromLatin1(page.mid(begin, to - begin));
    // Drops control characters and every code above tilde, so bytes beyond ASCII that were read as
    // Latin-1 vanish from the address.
    address.removeIf([](QChar c) { return c.unicode() > 0x7E || c.unicode() < 0x20; });
    if (address.isEmpty())
        return std::nullopt;
    return address;
}

} // namespace

PictureHostTable PictureHostTable::fromConfig(const AppConfig &config)
{
    auto host = [](Service service, const QString &link, const QString &image) {
        const QString base = AppConfig::hostBase(link);
        // The fourth member is the image base, which falls back to the link base when no image
        // host is configured.
        return Host{service, base, AppConfig::hostAuthority(link), image.isEmpty() ? base : AppConfig::hostBase(image)};
    };
    PictureHostTable table;
    // This order must match Service, because host() uses the enum's value as the list index.
    table.m_hosts = {
        host(Service::Twitpic, config.twitpicHost, QString()),
        host(Service::Yfrog, config.yfrogHost, QString()),
        host(Service::Twitrpix, config.twitrpixHost, config.twitrpixImageHost),
        host(Service::Twipl, config.twiplHost, config.twiplWebHost),
        host(Service::Picture5, config.picture5Host, QString()),
    };
    return table;
}

PictureHostTable PictureHostTable::current()
{
    return fromConfig(AppConfig::current());
}

const PictureHostTable::Host &PictureHostTable::host(Service service) const
{
    return m_hosts.at(int(service));
}

std::optional<PictureHostTable::Match> PictureHostTable::matchWord(const QString &word) const
{
    // Example: with a base B, the word B + "/abc" yields code "abc"; B alone, or B followed by any
    // character but "/", does not match.
    for (const Host &h : m_hosts) {
        // The prefix and one more character, the "/".
        if (word.size() > h.linkBase.size() && word.startsWith(h.linkBase) && word.at(h.linkBase.size()) == u'/')
            return Match{h.service, word.mid(h.linkBase.size() + 1)};
    }
    return std::nullopt;
}

std::optional<PictureHostTable::Match> PictureHostTable::matchLink(const QString &link) const
{
    const QString authority = authorityOf(link);
    if (authority.isEmpty())
        return std::nullopt;
    for (const Host &h : m_hosts) {
        if (authority == h.linkAuthority) {
            const qsizetype path = link.indexOf(QLatin1String("://")) + 3 + authority.size();
            return Match{h.service, link.mid(path + 1)};
        }
    }
    return std::nullopt;
}

QString PictureHostTable::thumbnailAddress(const Match &match) const
{
    const Host &h = host(match.service);
    // Every Service has a case, so the empty return after the switch is reached only by a value
    // outside the enum.
    switch (match.service) {
    case Service::Twitpic:
        return h.linkBase + QStringLiteral("/show/thumb/") + match.code;
    case Service::Yfrog:
        return h.linkBase + QLatin1Char('/') + match.code + QStringLiteral(".th.jpg");
    case Service::Twitrpix:
        return h.imageBase + QStringLiteral("/thumb/") + match.code;
    case Service::Twipl:
        return h.imageBase + QStringLiteral("/show/thumb/") + match.code;
    case Service::Picture5:
        return h.linkBase + QStringLiteral("/show/thumb/") + match.code;
    }
    return QString();
}

bool PictureHostTable::readsPage(Service service)
{
    // This must agree with pictureAddress(), where only these two cases use the page argument.
    return service == Service::Twitpic || service == Service::Yfrog;
}

std::optional<QString> PictureHostTable::pictureAddress(const Match &match, const QByteArray &page) const
{
    const Host &h = host(match.service);
    switch (match.service) {
    case Service::Twitpic:
        return between(page, R"(class="photo-large" src=")", R"(" alt)");
    case Service::Yfrog:
        return between(page, R"(link rel="image_src" href=")", R"(" />)");
    case Service::Twitrpix:
        return h.imageBase + QLatin1Char('/') + match.code;
    case Service::Twipl:
        return h.imageBase + QStringLiteral("/show/view/") + match.code;
    case Service::Picture5:
        return h.linkBase + QStringLiteral("/show/large/") + match.code;
    }
    return std::nullopt;
}

QString PictureHostTable::authorityOf(const QString &link)
{
    const qsizetype scheme = link.indexOf(QLatin1String("://"));
    // No "://" gives -1 and a leading "://" gives 0; both mean there is no authority.
    if (scheme <= 0)
        return QString();
    const qsizetype start = scheme + 3;
    qsizetype end = start;
    // The authority ends at the first "/", "?" or "#", or at the end of the link, so a port stays
    // part of it.
    while (end < link.size() && link.at(end) != u'/' && link.at(end) != u'?' && link.at(end) != u'#')
        ++end;
    return link.mid(start, end - start);
}
