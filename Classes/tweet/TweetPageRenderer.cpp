/*
 * Renders one record into a TweetPage. shapeOf first decides, for each Member, where the text,
 * author, reply fields and trailer fields sit in the record. render then runs the escaped text
 * through the linker's name, tag and picture passes, appends the reply line and the "from" trailer
 * as the shape allows, closes the page, and fills the header fields. head, isOwnEntry,
 * sourceMarkup and dateText are static, so they need no renderer.
 */
#include "TweetPageRenderer.h"

#include "RecordValue.h"
#include "TweetTextLinker.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// Closes the font, body and html elements that head opens.
const QString kPageEnd = QStringLiteral("</font></body></html>");

// A value's text, or nothing when it is missing or was sent as null.
std::optional<QString> present(const QVariantMap &map, const QString &key)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd() || !it->isValid())
        return std::nullopt;
    const QString text = RecordValue::text(*it);
    // A value whose text is "<null>" counts as absent, just like a missing key, so optional fields
    // never show that word.
    if (text == QLatin1String("<null>"))
        return std::nullopt;
    return text;
}

QString textOf(const QVariantMap &map, const QString &key)
{
    return RecordValue::text(map.value(key));
}

bool isTrue(const QVariant &value)
{
    // A real bool is read directly. Otherwise only "1" or "true" in any case counts, so "TRUE" is
    // true while "yes" or "0" is false.
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    const QString text = RecordValue::text(value);
    return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Where a member finds each part of its page.
struct Shape
{
    QVariantMap textSource; // holds "text" and the reply fields
    // Off for messages and search results.
    bool replyLine = true;
    // Off only for messages, which get neither source nor location.
    bool trailer = true;
    std::optional<QString> source;
    std::optional<QString> location;
    // Set to the same value as screenName in every member.
    QString pictureKey;
    QString screenName;
    QString displayName;
};

// Missing nested maps read as empty, so their fields come out as empty strings or nullopt rather
// than failing.
Shape shapeOf(const QVariantMap &record, TweetPageRenderer::Member member)
{
    using Member = TweetPageRenderer::Member;
    const QString userKey = QStringLiteral("user");
    const QVariantMap user = record.value(userKey).toMap();
    Shape shape;
    shape.textSource = record;
    switch (member) {
    case Member::Status:
    case Member::Favorite:
    case Member::Mention:
    case Member::Public:
        // The public page also takes "source" from the status itself: user
        // records carry none.
        shape.source = present(record, QStringLiteral("source"));
        shape.location = present(user, QStringLiteral("location"));
        shape.pictureKey = shape.screenName = textOf(user, QStringLiteral("screen_name"));
        shape.displayName = textOf(user, QStringLiteral("name"));
        break;
    // The author sits under "sender". Because the trailer is off, source and location stay unset.
    case Member::Message: {
        const QVariantMap sender = record.value(QStringLiteral("sender")).toMap();
        shape.replyLine = shape.trailer = false;
        shape.pictureKey = shape.screenName = textOf(sender, QStringLiteral("screen_name"));
        shape.displayName = textOf(sender, QStringLiteral("name"));
        break;
    }
    // Search records are flat: "from_user" serves as screen name, picture key and display name,
    // and the location comes from the record itself.
    case Member::Search:
        shape.replyLine = false;
        shape.source = present(record, QStringLiteral("source"));
        shape.location = present(record, QStringLiteral("location"));
        shape.pictureKey = shape.screenName = shape.displayName = textOf(record, QStringLiteral("from_user"));
        break;
    // The record is a user. The text, reply fields and source come from its nested status, while
    // location and names come from the user.
    case Member::Friends: {
        const QVariantMap status = record.value(QStringLiteral("status")).toMap();
        shape.textSource = status;
        shape.source = present(status, QStringLiteral("source"));
        shape.location = present(record, QStringLiteral("location"));
        shape.pictureKey = shape.screenName = textOf(record, QStringLiteral("screen_name"));
        shape.displayName = textOf(record, QStringLiteral("name"));
        break;
    }
    }
    return shape;
}

} // namespace

TweetPageRenderer::TweetPageRenderer(PictureHostTable table, QString fontSize, QString account)
    : m_table(std::move(table))
    , m_fontSize(std::move(fontSize))
    , m_account(std::move(account))
{
}

std::optional<TweetPageRenderer::Member> TweetPageRenderer::memberForTag(const QString &tag)
{
    // Lookup is case-sensitive, so "Home" or an empty tag gives nullopt.
    static const QHash<QString, Member> members{
        {QStringLiteral("home"), Member::Status},
        {QStringLiteral("favorite"), Member::Favorite},
        {QStringLiteral("mention"), Member::Mention},
        {QStringLiteral("public"), Member::Public},
        {QStringLiteral("message"), Member::Message},
        {QStringLiteral("search"), Member::Search},
        {QStringLiteral("friends"), Member::Friends},
    };
    const auto it = members.constFind(tag);
    if (it == members.constEnd())
        return std::nullopt;
    return *it;
}

QString TweetPageRenderer::head(const QString &fontSize)
{
    QString font = QStringLiteral("font-family:Helvetica");
    // Only the exact values "Medium" and "Large" add a size, written without a unit (20 or 26);
    // TweetPageView::displayHtml later reads these as pixels.
    if (fontSize == QLatin1String("Medium"))
        font += QStringLiteral("; font-size:20;");
    else if (fontSize == QLatin1String("Large"))
        font += QStringLiteral("; font-size:26;");
    return QStringLiteral("<html><head><style type=\"text/css\"> font {") + font
        + QStringLiteral("} a { text-decoration:none; color:lightblue } </style></head><body "
                         "style=\"background-color:transparent\" link=\"#009dff\"> <font style=\"color:white\">");
}

bool TweetPageRenderer::isOwnEntry(const QVariantMap &record, const QString &account)
{
    const auto user = record.constFind(QStringLiteral("user"));
    // A record without "user", or with "user" of another type, never counts as the account's own.
    if (user == record.constEnd() || user->metaType().id() != QMetaType::QVariantMap)
        return false;
    const QVariant name = user->toMap().value(QStringLiteral("screen_name"));
    // An empty account never matches, even against an empty screen name.
    return name.isValid() && !account.isEmpty() && RecordValue::text(name) == account;
}

QString TweetPageRenderer::sourceMarkup(const QString &source)
{
    static const QRegularExpression anchor(QStringLiteral(R"re(<a\s[^>]*?href="(http://[^"]*)"[^>]*>(.*?)</a\s*>)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = anchor.match(source);
    // With no match, the whole source is escaped and any mark-up in it shows as text.
    if (!match.hasMatch())
        return TweetTextLinker::escape(source);
    const QString address = TweetTextLinker::escape(match.captured(1));
    // The text before and after the anchor, and the anchor's own text, are escaped, so only this
    // single link survives as mark-up and any tags nested in it show as text.
    return TweetTextLinker::escape(source.left(match.capturedStart())) + QStringLiteral("<a href=\"")
        + TweetTextLinker::attribute(address) + QStringLiteral("\">") + TweetTextLinker::escape(match.captured(2))
        + QStringLiteral("</a>") + TweetTextLinker::escape(source.mid(match.capturedEnd()));
}

QString TweetPageRenderer::dateText(const QVariant &createdAt)
{
    // created_at is read as whole seconds since the epoch and formatted in UTC; 0 gives
    // "1970-01-01 00:00:00".
    return QDateTime::fromSecsSinceEpoch(RecordValue::int64(createdAt), Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

TweetPage TweetPageRenderer::render(const QVariantMap &record, Member member) const
{
    const Shape shape = shapeOf(record, member);
    TweetPage page;
    // Only the status and favorite members test ownership; the others leave deleteShown false.
    if (member == Member::Status || member == Member::Favorite)
        page.deleteShown = isOwnEntry(record, m_account);

    // Escaping comes before linking, so the linker's passes insert the only mark-up on the page.
    TweetTextLinker linker(TweetTextLinker::escape(textOf(shape.textSource, QStringLiteral("text"))));
    // The order matters. Each pass skips runs that an earlier pass has already made mark-up, so a
    // tag or address inside a name link is not linked again.
    linker.linkNames(&page.replyAll);
    linker.linkTags();
    linker.linkPictureAddresses(m_table, &page.thumbnails);
    page.tweetText = linker.text();

    QString html = head(m_fontSize) + page.tweetText;
    if (shape.replyLine) {
        // The reply line needs an in_reply_to_status_id that is present and not "<null>". The
        // shown name may still be empty.
        if (const auto replyId = present(shape.textSource, QStringLiteral("in_reply_to_status_id"))) {
            html += QStringLiteral("<p><a style=\"color:lightyellow; font-size:small\" href=\"inreplyto://")
                + TweetTextLinker::attribute(TweetTextLinker::escape(*replyId)) + QStringLiteral("\">in reply to: ")
                + TweetTextLinker::escape(textOf(shape.textSource, QStringLiteral("in_reply_to_screen_name")))
                + QStringLiteral("</a>");
        }
    }
    if (shape.trailer) {
        // Source and location are independent. A location alone is appended directly after the
        // text, as " (place)".
        if (shape.source)
            html += QStringLiteral(" <p><p><p style=\"font-size:small\">from ") + sourceMarkup(*shape.source);
        if (shape.location)
            html += QStringLiteral(" (") + TweetTextLinker::escape(*shape.location) + QLatin1Char(')');
    }
    page.html = html + kPageEnd;

    // created_at and favorited come from the top-level record in every member, including Friends,
    // whose status is nested.
    page.date = dateText(record.value(QStringLiteral("created_at")));
    page.pictureKey = shape.pictureKey;
    // With an empty screen name this is just "@".
    page.detailId = QLatin1Char('@') + shape.screenName;
    page.detailName = shape.displayName;
    page.starShown = isTrue(record.value(QStringLiteral("favorited")));
    return page;
}
