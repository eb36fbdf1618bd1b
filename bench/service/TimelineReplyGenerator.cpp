/*
 * Builds a JSON array of timeline statuses, each with a nested author object, from word lists and
 * a fixed-seed `Sequence` that drives every random choice. `sentence`, `date`, `user` and `status`
 * draw from the same `Sequence` in a fixed order, and `JsonObject` joins their fields in the order
 * they are written. `generateTimelineReply` starts a new `Sequence` on each call, so a given count
 * yields the same bytes each time. Adding, removing or reordering a draw shifts every value that
 * follows it.
 */
#include "TimelineReplyGenerator.h"

#include <QString>

#include <cstdint>

namespace {

// A small fixed-seed generator, so the reply is identical on every run.
class Sequence
{
public:
    quint32 next()
    {
        // A linear congruential step on 64 bits; unsigned overflow wraps modulo 2^64 by language
        // rule.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Shifting by 33 keeps the top 31 bits, so results stay below 2^31.
        return quint32(m_state >> 33);
    }
    // Gives 0 to bound-1, e.g. below(7) gives 0..6; bound must be positive, since modulo by zero
    // is undefined.
    int below(int bound) { return int(next() % quint32(bound)); }

private:
    quint64 m_state = 0x5eed;
};

const char *const words[] = {"tea", "toast", "morning", "the", "a", "quill", "writing", "&amp;", "&lt;3", "new", "post",
    "link", "http://short.example/x1Yz", "@jo", "#tea", "caf\xc3\xa9", "\xe3\x81\x8a\xe8\x8c\xb6", "&quot;quoted&quot;",
    "today", "weather", "is", "fine"};
const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QByteArray sentence(Sequence &seq, int maxLength)
{
    QByteArray text;
    // The check runs before each append, so the text can pass maxLength-20 by one word: with 160
    // it stops at 140 or more. A maxLength of 20 or less yields an empty string.
    while (text.size() < maxLength - 20) {
        if (!text.isEmpty())
            text += ' ';
        text += words[seq.below(int(std::size(words)))];
    }
    return text;
}

QByteArray date(Sequence &seq)
{
    // The two-argument arg fills %1 and %2; each later arg fills the lowest marker left, so %3 to
    // %7 take day 1..28, hour, minute, second and year 2008..2010 in turn.
    return QStringLiteral("%1 %2 %3 %4:%5:%6 +0000 %7")
        .arg(QLatin1String(days[seq.below(7)]), QLatin1String(months[seq.below(12)]))
        .arg(1 + seq.below(28), 2, 10, QLatin1Char('0'))
        .arg(seq.below(24), 2, 10, QLatin1Char('0'))
        .arg(seq.below(60), 2, 10, QLatin1Char('0'))
        .arg(seq.below(60), 2, 10, QLatin1Char('0'))
        .arg(2008 + seq.below(3))
        .toLatin1();
}

QByteArray quoted(const QByteArray &text)
{
    // Nothing is escaped, so text must hold no raw quote or backslash; the word list writes quotes
    // as entities.
    return '"' + text + '"';
}

// A JSON object written field by field, in the order given.
class JsonObject
{
public:
    void field(const char *key, const QByteArray &value)
    {
        // The object starts as "{" (size 1), so the first field gets no comma and each later field
        // gets ", ".
        m_text += m_text.size() > 1 ? ", \"" : "\"";
        m_text += key;
        m_text += "\": ";
        m_text += value;
    }
    // Returns a closed copy; the open text is unchanged.
    QByteArray close() const { return m_text + '}'; }

private:
    QByteArray m_text = "{";
};

QByteArray user(Sequence &seq, int index)
{
    // index % 37 cycles through 37 authors, and the ids below use the same remainder, so a screen
    // name always pairs with one id.
    const QByteArray name = "user" + QByteArray::number(index % 37);
    JsonObject json;
    auto field = [&json](const char *key, const QByteArray &value) { json.field(key, value); };
    field("profile_background_tile", "false");
    // The draw happens for every user, but `sentence` draws only when it is nonzero (7 times in
    // 8); otherwise the field is null.
    field("description", seq.below(8) ? quoted(sentence(seq, 160)) : QByteArray("null"));
    field("profile_sidebar_fill_color", "\"e0ff92\"");
    field("screen_name", quoted(name));
    field("verified", "false");
    field("contributors_enabled", "false");
    field("profile_sidebar_border_color", "\"87bc44\"");
    field("followers_count", QByteArray::number(seq.below(100000)));
    field("url", seq.below(2) ? quoted("http://" + name + ".example/blog") : QByteArray("null"));
    field("lang", "\"en\"");
    field("statuses_count", QByteArray::number(seq.below(50000)));
    field("profile_background_color", "\"9ae4e8\"");
    field("friends_count", QByteArray::number(seq.below(2000)));
    field("profile_text_color", "\"000000\"");
    field("created_at", quoted(date(seq)));
    // Offsets run from -43200 to 39600 seconds in steps of 3600.
    field("utc_offset", QByteArray::number(3600 * (seq.below(24) - 12)));
    field("favourites_count", QByteArray::number(seq.below(500)));
    field("time_zone", "\"Pacific Time (US & Canada)\"");
    field("profile_link_color", "\"0000ff\"");
    field("location", seq.below(8) ? quoted(sentence(seq, 40)) : QByteArray("null"));
    field("name", quoted("User &amp; Name " + QByteArray::number(index % 37)));
    field("protected", "false");
    field("geo_enabled", seq.below(2) ? "true" : "false");
    field("profile_background_image_url",
        quoted("http://pics.example/profile_background_images/" + QByteArray::number(seq.next()) + "/pattern.png"));
    field("following", seq.below(3) ? "true" : "null");
    field("profile_image_url",
        quoted("http://pics.example/profile_images/" + QByteArray::number(seq.next()) + "/" + name + "_normal.png"));
    field("notifications", "null");
    field("listed_count", QByteArray::number(seq.below(300)));
    field("follow_request_sent", "false");
    field("profile_use_background_image", "true");
    field("show_all_inline_media", "false");
    field("is_translator", "false");
    field("default_profile", seq.below(2) ? "true" : "false");
    field("default_profile_image", "false");
    field("profile_background_image_url_https",
        quoted("https://pics.example/profile_background_images/" + QByteArray::number(seq.next()) + "/pattern.png"));
    field("profile_image_url_https",
        quoted("https://pics.example/profile_images/" + QByteArray::number(seq.next()) + "/" + name + "_normal.png"));
    field("id_str", quoted(QByteArray::number(10000000 + index % 37)));
    field("id", QByteArray::number(10000000 + index % 37));
    return json.close();
}

QByteArray status(Sequence &seq, int index)
{
    // Ids start above 2^32 and fall by 7919 per index: index 0 gives 8599934592, index 1 gives
    // 8599926673.
    const qint64 id = 4294967296LL * 2 + 10000000LL - index * 7919LL;
    // About one status in four is a reply; that choice sets all five in_reply_to fields.
    const bool reply = seq.below(4) == 0;
    JsonObject json;
    auto field = [&json](const char *key, const QByteArray &value) { json.field(key, value); };
    field("in_reply_to_status_id", reply ? QByteArray::number(id - 12345) : QByteArray("null"));
    field("text", quoted(sentence(seq, 160)));
    field("favorited", seq.below(10) ? "false" : "true");
    field("created_at", quoted(date(seq)));
    field("in_reply_to_user_id", reply ? QByteArray::number(10000000 + seq.below(37)) : QByteArray("null"));
    field("user", user(seq, index));
    field("geo", "null");
    // Two draws in three give the entity-encoded link source; the rest give "web".
    field("source",
        seq.below(3)
            ? QByteArray(R"("&lt;a href=&quot;http://quill.example&quot; rel=&quot;nofollow&quot;&gt;Quill&lt;/a&gt;")")
            : QByteArray("\"web\""));
    field("contributors", "null");
    field("coordinates", "null");
    field("in_reply_to_screen_name", reply ? quoted("user" + QByteArray::number(seq.below(37))) : QByteArray("null"));
    field("place", "null");
    field("annotations", "null");
    field("truncated", "false");
    field("retweet_count", QByteArray::number(seq.below(20)));
    field("retweeted", "false");
    field("in_reply_to_status_id_str", reply ? quoted(QByteArray::number(id - 12345)) : QByteArray("null"));
    field("in_reply_to_user_id_str", reply ? quoted(QByteArray::number(10000000 + seq.below(37))) : QByteArray("null"));
    field("id_str", quoted(QByteArray::number(id)));
    field("id", QByteArray::number(id));
    return json.close();
}

} // namespace

QByteArray generateTimelineReply(int statusCount)
{
    Sequence seq;
    // A count of zero or less yields "[]".
    QByteArray reply = "[";
    for (int i = 0; i < statusCount; ++i) {
        if (i)
            reply += ", ";
        reply += status(seq, i);
    }
    reply += ']';
    return reply;
}
