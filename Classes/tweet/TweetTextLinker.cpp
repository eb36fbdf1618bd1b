#include "TweetTextLinker.h"

#include "PictureHostTable.h"

#include <QSet>

namespace {

// Characters that continue a name or tag: a match next to one of them is part
// of a longer word.
bool continuesWord(QChar c)
{
    // '/' is included so that a name inside an address, as in ".../@bob", is not linked, because
    // both '/' and '@' continue a word.
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'/';
}

// The address pass splits at blanks, tabs and the other space separators, not
// at line breaks.
bool separatesAddresses(QChar c)
{
    return c == u' ' || c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

TweetTextLinker::TweetTextLinker(const QString &escaped)
{
    // Empty input gives no runs, so text() returns an empty string.
    if (!escaped.isEmpty())
        m_runs.append(Run{escaped, false});
}

QString TweetTextLinker::escape(const QString &text)
{
    // Only &, < and > are escaped; quotes are left for attribute to handle.
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

QString TweetTextLinker::unescape(const QString &escaped)
{
    QString out = escaped;
    // "&amp;" is replaced last, so "&amp;lt;" becomes "&lt;" rather than "<".
    out.replace(QLatin1String("&lt;"), QLatin1String("<"));
    out.replace(QLatin1String("&gt;"), QLatin1String(">"));
    out.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}

QString TweetTextLinker::attribute(const QString &escapedText)
{
    // The text is escaped already; a quote must not end the attribute.
    QString out = escapedText;
    out.replace(u'"', QLatin1String("&quot;"));
    return out;
}

QString TweetTextLinker::text() const
{
    QString out;
    for (const Run &run : m_runs)
        out += run.text;
    return out;
}

QStringList TweetTextLinker::words(bool anyWhiteSpace) const
{
    const QString whole = text();
    QStringList out;
    QString word;
    for (const QChar c : whole) {
        // Name and tag words split only at plain spaces, so "@a\n@b" is a single word. Consecutive
        // separators produce empty words.
        if (anyWhiteSpace ? separatesAddresses(c) : c == u' ') {
            out.append(word);
            word.clear();
        } else {
            word += c;
        }
    }
    out.append(word);
    return out;
}

QString TweetTextLinker::cleaned(const QString &word)
{
    QString out = word;
    // These characters are removed anywhere in the word, not only at its end: "@bob:" gives
    // "@bob", and "@a.b" gives "@ab".
    out.removeIf([](QChar c) { return c == u':' || c == u',' || c == u'.' || c == u')'; });
    return out;
}

bool TweetTextLinker::replaceWhole(const QString &needle, const QString &markup, Boundary boundary)
{
    // An empty needle replaces nothing and leaves the runs unchanged.
    if (needle.isEmpty())
        return false;
    // With Blank, the outside character must be a space separator. With Word, a match stands apart
    // unless both sides continue a word, so "@bob" inside "@bobby" is skipped.
    auto apart = [&](QChar outside, QChar inside) {
        return boundary == Boundary::Blank ? separatesAddresses(outside)
                                           : !(continuesWord(outside) && continuesWord(inside));
    };
    bool replaced = false;
    QList<Run> out;
    for (const Run &run : std::as_const(m_runs)) {
        if (run.markup) {
            out.append(run);
            continue;
        }
        const QString &plain = run.text;
        qsizetype start = 0;
        qsizetype from = 0;
        qsizetype at;
        while ((at = plain.indexOf(needle, from)) >= 0) {
            const qsizetype end = at + needle.size();
            // Run edges count as apart, including edges next to mark-up runs.
            const bool leftApart = at == 0 || apart(plain.at(at - 1), needle.front());
            const bool rightApart = end == plain.size() || apart(plain.at(end), needle.back());
            if (!leftApart || !rightApart) {
                // Searching resumes one character later so an overlapping later occurrence can
                // still match.
                from = at + 1;
                continue;
            }
            if (at > start)
                out.append(Run{plain.mid(start, at - start), false});
            out.append(Run{markup, true});
            start = from = end;
            replaced = true;
        }
        if (start < plain.size())
            out.append(Run{plain.mid(start), false});
    }
    m_runs = out;
    return replaced;
}

void TweetTextLinker::linkNames(QStringList *replyAll)
{
    QSet<QString> linked;
    for (const QString &word : words(false)) {
        // Any word containing '@', even in its middle, is cleaned and recorded in replyAll,
        // repeats included.
        if (!word.contains(u'@'))
            continue;
        const QString name = cleaned(word);
        if (replyAll)
            replyAll->append(name);
        // Only the first occurrence of a name calls replaceWhole, which links every standalone
        // occurrence at once.
        if (linked.contains(name))
            continue;
        linked.insert(name);
        replaceWhole(name,
            QStringLiteral("<a href=\"quillpost://") + attribute(name) + QStringLiteral("\">") + name
                + QStringLiteral("</a>"),
            Boundary::Word);
    }
}

void TweetTextLinker::linkTags()
{
    QSet<QString> linked;
    for (const QString &word : words(false)) {
        // Tags follow the same rules as names but record nothing.
        if (!word.contains(u'#'))
            continue;
        const QString tag = cleaned(word);
        if (linked.contains(tag))
            continue;
        linked.insert(tag);
        replaceWhole(tag,
            QStringLiteral("<a href=\"quillpostS://") + attribute(tag) + QStringLiteral("\">") + tag
                + QStringLiteral("</a>"),
            Boundary::Word);
    }
}

void TweetTextLinker::linkPictureAddresses(const PictureHostTable &table, QStringList *thumbnails)
{
    QSet<QString> linked;
    for (const QString &word : words(true)) {
        // Words naming an address: "http://" in any case (and its https
        // form, for hosts that speak https).
        if (!word.contains(QLatin1String("http://"), Qt::CaseInsensitive)
            && !word.contains(QLatin1String("https://"), Qt::CaseInsensitive))
            continue;
        if (linked.contains(word))
            continue;
        // An address the table does not recognize stays plain text and gets no link at all.
        const auto match = table.matchWord(word);
        if (!match)
            continue;
        linked.insert(word);
        const QString thumbnail = table.thumbnailAddress(*match);
        // Addresses are bounded by blanks, because they contain characters that continue a word.
        const bool replaced = replaceWhole(word,
            QStringLiteral("<p><center><a href=\"") + attribute(word) + QStringLiteral("\"><img src=\"")
                + attribute(thumbnail) + QStringLiteral("\"></a><br>") + word + QStringLiteral("</center>"),
            Boundary::Blank);
        // A thumbnail is listed only when a replacement was made. It is unescaped because the view
        // loads the real address, while the HTML carries the escaped form, so "&amp;" becomes "&".
        if (replaced && thumbnails)
            thumbnails->append(unescape(thumbnail));
    }
}
