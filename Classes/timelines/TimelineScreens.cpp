/*
 * Builds the search, trends, public-timeline, user, people and list screens and hands each to the
 * navigation stack with a title. registerOpeners stores these builders in the router's opener
 * slots. openFromArgument parses a "kind:value" text and calls those slots on the shared router,
 * so it works only after registration.
 */
#include "TimelineScreens.h"

#include "FollowersViewController.h"
#include "FriendsViewController.h"
#include "ListViewController.h"
#include "MultiViewController.h"
#include "NavigationController.h"
#include "PublicViewController.h"
#include "RecordValue.h"
#include "ScreenRouter.h"
#include "SearchViewController.h"
#include "SettingsStore.h"
#include "TrendViewController.h"

#include <QCoreApplication>

namespace {

// Translates under the "TimelineScreens" context, so every title here shares one translation
// group.
QString tr(const char *text)
{
    return QCoreApplication::translate("TimelineScreens", text);
}

// Pushed with its title; the stack owns it.
void push(ViewController *from, ViewController *screen, const QString &title)
{
    screen->setTitle(title);
    ScreenRouter::push(from, screen);
}

void openSearch(ViewController *from, const QString &query)
{
    auto *search = new SearchViewController;
    push(from, search, query.isEmpty() ? tr("Search") : query);
    // An empty query opens the plain search screen titled "Search"; any other query becomes the
    // title and is loaded as a hash tag at once.
    if (query.isEmpty())
        search->prepare();
    else
        search->loadHashTag(query);
}

void openUser(ViewController *from, const QString &name, int mode, const SharedPictureCache &pictures)
{
    auto *screen = new MultiViewController;
    // A null cache, as openFromArgument passes, is not set on the screen.
    if (pictures)
        screen->setPictureCache(pictures);
    screen->setUsername(name);
    // Favorites mode is titled "NAME's Favorites"; any other mode uses the bare name.
    push(from, screen, mode == MultiViewController::Favorites ? tr("%1's Favorites").arg(name) : name);
    screen->prepare(mode);
}

template<class Screen>
void openPeople(ViewController *from, const QString &name, const SharedPictureCache &pictures, const QString &title)
{
    // The setting carries the user to the screen (and to its reloads).
    SettingsStore::standard().setObject(name, QStringLiteral("friends"));
    auto *screen = new Screen;
    if (pictures)
        screen->setPictureCache(pictures);
    push(from, screen, title);
}

void openList(ViewController *from, const QVariantMap &list, const SharedPictureCache &pictures)
{
    auto *screen = new ListViewController;
    if (pictures)
        screen->setPictureCache(pictures);
    screen->setListName(RecordValue::text(list.value(QStringLiteral("id"))));
    QString owner = RecordValue::text(list.value(QStringLiteral("user")).toMap().value(QStringLiteral("screen_name")));
    // Without an owner's screen name in the record, the stored "id" setting is used; this is how
    // "list:ID" reaches the open account's list.
    if (owner.isEmpty())
        owner = SettingsStore::standard().stringForKey(QStringLiteral("id"));
    screen->setIdName(owner);
    const QString name = RecordValue::text(list.value(QStringLiteral("name")));
    push(from, screen, name.isEmpty() ? tr("List") : name);
}

} // namespace

namespace TimelineScreens {

void registerOpeners(ScreenRouter &router)
{
    // Search passes an empty query, so it lands on the plain search screen rather than a tag
    // search.
    router.search = [](ViewController *from) { openSearch(from, QString()); };
    router.tagSearch = [](ViewController *from, const QString &query) { openSearch(from, query); };
    router.trends = [](ViewController *from) {
        auto *trends = new TrendViewController;
        push(from, trends, tr("Trends"));
        trends->prepare();
    };
    router.publicTimeline = [](ViewController *from) {
        auto *screen = new PublicViewController;
        screen->prepare(PublicViewController::kPublicTimeline);
        push(from, screen, tr("Public Time Line"));
    };
    router.userTimeline = &openUser;
    router.friends = [](ViewController *from, const QString &name, const SharedPictureCache &pictures) {
        openPeople<FriendsViewController>(from, name, pictures, tr("%1's Friends").arg(name));
    };
    router.followers = [](ViewController *from, const QString &name, const SharedPictureCache &pictures) {
        openPeople<FollowersViewController>(from, name, pictures, tr("%1's Followers").arg(name));
    };
    router.listTimeline = &openList;
}

bool openFromArgument(ViewController *from, const QString &what)
{
    // "user:NAME" gives kind "user" and value "NAME"; "trends" has no colon, so kind is the whole
    // text and value is empty; "search:" gives an empty value.
    const qsizetype colon = what.indexOf(QLatin1Char(':'));
    const QString kind = colon < 0 ? what : what.left(colon);
    const QString value = colon < 0 ? QString() : what.mid(colon + 1);
    ScreenRouter &router = ScreenRouter::shared();
    // The user, favorites, friends, followers and list kinds need a value, so "user:" alone falls
    // through to false. Search accepts an empty value, and trends and public ignore any value.
    if (kind == QLatin1String("user") && !value.isEmpty())
        router.userTimeline(from, value, MultiViewController::Tweets, nullptr);
    else if (kind == QLatin1String("favorites") && !value.isEmpty())
        router.userTimeline(from, value, MultiViewController::Favorites, nullptr);
    else if (kind == QLatin1String("friends") && !value.isEmpty())
        router.friends(from, value, nullptr);
    else if (kind == QLatin1String("followers") && !value.isEmpty())
        router.followers(from, value, nullptr);
    else if (kind == QLatin1String("list") && !value.isEmpty()) {
        // In "list:OWNER/ID" the text after the first slash is the id and the text before it the
        // owner's screen name; "list:ID" sets only the id.
        const qsizetype slash = value.indexOf(QLatin1Char('/'));
        QVariantMap list{{QStringLiteral("id"), slash < 0 ? value : value.mid(slash + 1)}};
        if (slash >= 0)
            list.insert(QStringLiteral("user"), QVariantMap{{QStringLiteral("screen_name"), value.left(slash)}});
        router.listTimeline(from, list, nullptr);
    } else if (kind == QLatin1String("search"))
        router.tagSearch(from, value);
    else if (kind == QLatin1String("trends"))
        router.trends(from);
    else if (kind == QLatin1String("public"))
        router.publicTimeline(from);
    else
        return false;
    return true;
}

} // namespace TimelineScreens
