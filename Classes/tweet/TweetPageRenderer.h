#pragma once

#include "PictureHostTable.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// What a tweet page shows for one record: the page's HTML and the header.
struct TweetPage
{
    QString html;
    // The entry's text after the three link passes.
    QString tweetText;
    // Every name word the name pass met, in order, repeats included.
    QStringList replyAll;
    // The thumbnails the page shows: the only addresses it may load.
    QStringList thumbnails;

    QString date; // "2010-03-01 12:00:00", UTC
    QString pictureKey; // the picture map's key of the author's picture
    QString detailId; // "@" + screen name
    QString detailName; // display name
    bool starShown = false;
    // Set only by the members that test it (the status and favorite pages).
    bool deleteShown = false;
};

// Turns a record into the tweet page: the entry's text escaped, its names,
// tags and picture addresses linked, under one of three heads by font size,
// with the reply line, the "from" trailer and the author's location. The
// members differ in where the record keeps its text, author, reply and
// trailer fields (see Member).
class TweetPageRenderer
{
public:
    // The rendering family, by the shape of the record.
    enum class Member {
        Status, // "home", and pages opened without a tag
        Favorite, // "favorite"
        Mention, // "mention"
        Public, // "public"
        Message, // "message": author under "sender", no reply line, no trailer
        Search, // "search": author under "from_user"
        Friends, // "friends": a user record with its latest status under "status"
    };

    // fontSize: the "fontSize" setting (empty when absent); account: the
    // open account's screen name.
    TweetPageRenderer(PictureHostTable table, QString fontSize, QString account);

    TweetPage render(const QVariantMap &record, Member member) const;

    // The member a selection tag names; none for no tag or an unknown one.
    static std::optional<Member> memberForTag(const QString &tag);

    // One of the three heads: "Medium" and "Large" carry their font size,
    // anything else gives the plain head.
    static QString head(const QString &fontSize);
    // Whether the record's author is the open account (the delete rule).
    static bool isOwnEntry(const QVariantMap &record, const QString &account);
    // The "from" trailer's source: one link at most, with an address that
    // begins with "http://"; every other mark-up shows as text.
    static QString sourceMarkup(const QString &source);
    // The record's "created_at" (seconds since 1970) as "yyyy-MM-dd HH:mm:ss" in UTC.
    static QString dateText(const QVariant &createdAt);

private:
    PictureHostTable m_table;
    QString m_fontSize;
    QString m_account;
};
