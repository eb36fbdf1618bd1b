#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class PictureHostTable;

// The three link passes of a tweet page over an entry's escaped text: names,
// tags, then picture addresses. The text is held as plain runs and the
// markup the passes inserted; a pass replaces only whole words inside plain
// runs, so "@bob" never matches inside "@bobby" and no link lands inside
// another link's markup.
class TweetTextLinker
{
public:
    // `escaped`: the entry's text with "&", "<" and ">" already written as
    // entities.
    explicit TweetTextLinker(const QString &escaped);

    // Words holding "@", less ":", ",", "." and ")", become links to
    // "quillpost://" + name. Every such name is appended to replyAll, in
    // order and with repeats, whether or not it occurs to be linked.
    void linkNames(QStringList *replyAll);
    // Words holding "#", cleaned the same way, become "quillpostS://" links.
    void linkTags();
    // Words beginning with a picture host's address become thumbnail
    // blocks; the thumbnails' addresses (as the page's reader reads them)
    // are appended to `thumbnails`.
    void linkPictureAddresses(const PictureHostTable &table, QStringList *thumbnails);

    QString text() const;

    // A value for a double-quoted attribute of the page.
    static QString attribute(const QString &escapedText);
    // "&", "<" and ">" as entities, and back.
    static QString escape(const QString &text);
    static QString unescape(const QString &escaped);

private:
    struct Run
    {
        QString text;
        bool markup = false;
    };
    enum class Boundary { Word, Blank };

    // Splits the whole current text at the separators.
    QStringList words(bool anyWhiteSpace) const;
    // Replaces each whole-word occurrence of `needle` in the plain runs by
    // `markup`; true when one was replaced.
    bool replaceWhole(const QString &needle, const QString &markup, Boundary boundary);
    static QString cleaned(const QString &word);

    QList<Run> m_runs;
};
