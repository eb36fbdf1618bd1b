#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <utility>

class ProfileImageCache;
class ViewController;

// The picture map a list shares with the screens it opens.
using SharedPictureCache = std::shared_ptr<ProfileImageCache>;

// What the tweet composer is opened with: a new post, a reply, a retweet or
// a link to pass on.
struct ComposerOpening
{
    QString text; // the text it starts with
    bool inReply = false;
    QString replyId; // the status replied to, as text
};

// How one screen opens a screen of another subsystem without linking to it:
// the tweet page opens profiles, profiles open timelines, timelines open the
// tweet page. Each subsystem fills the openers it provides once at start
// (see the register functions the application calls); an opener that no
// subsystem provides tells the user so, instead of doing nothing.
//
// `from` is the screen that opens: pushed screens go onto its navigation
// stack, modal ones are presented over it.
class ScreenRouter
{
public:
    static ScreenRouter &shared();

    template<class... Args>
    using Opener = std::function<void(ViewController *from, Args...)>;

    // A timeline entry as a tweet page, with its selection tag.
    Opener<const QString &, const QVariantMap &, const SharedPictureCache &> tweetPage;
    // A user's profile, from a record of the shape the tag names.
    Opener<const QString &, const QVariantMap &, const SharedPictureCache &> profile;
    // A search for a tag ("#word") or a query.
    Opener<const QString &> tagSearch;
    // A user's tweets (mode 0) or favorites (mode 1).
    Opener<const QString &, int, const SharedPictureCache &> userTimeline;
    Opener<const QString &, const SharedPictureCache &> friends;
    Opener<const QString &, const SharedPictureCache &> followers;
    // A list's tweets, from the list record.
    Opener<const QVariantMap &, const SharedPictureCache &> listTimeline;
    Opener<const QUrl &> webPage;
    Opener<const QUrl &> picture;
    // A user's large profile picture.
    Opener<const QString &> largeProfilePicture;
    Opener<const ComposerOpening &> composer;
    // The direct-message composer for a receiver.
    Opener<const QString &> messageComposer;
    // The More menu's screens.
    Opener<> search;
    Opener<> trends;
    Opener<> publicTimeline;
    Opener<> nearBy;
    Opener<> nearByAugmented;
    Opener<> findUser;
    Opener<> myProfile;
    Opener<> myLists;

    // Runs the opener, or tells the user that `what` is not available.
    template<class Opener, class... Args>
    static void open(const Opener &opener, const QString &what, ViewController *from, Args &&...args)
    {
        if (opener)
            opener(from, std::forward<Args>(args)...);
        else
            unavailable(what);
    }

    static void unavailable(const QString &what);

    // Pushes a new screen onto the navigation stack of `from`. Pushed without
    // a parent, the stack owns the screen and deletes it (and its timers) once
    // it is popped; with no stack to take it the screen is deleted at once.
    static void push(ViewController *from, ViewController *screen);
};
