#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class ORSTinyURLShortener;

// The composers' "shorten" command: every word of a text that holds
// "http://" (in any case) is shortened, one after another, and each of its
// occurrences as a whole word is replaced by the short address; a word for
// which no short address comes back stays.
class LinkShortening : public QObject
{
    Q_OBJECT

public:
    explicit LinkShortening(QObject *parent = nullptr);

    void start(const QString &text);
    bool isRunning() const { return m_running; }

    // The words to shorten, each once, in the order they first appear.
    static QStringList linkWords(const QString &text);
    // The text with every whole-word occurrence of `word` replaced.
    static QString replaceWord(const QString &text, const QString &word, const QString &replacement);

signals:
    void finished(const QString &text);

private:
    void next();

    ORSTinyURLShortener *m_shortener = nullptr;
    QString m_text;
    QStringList m_words;
    bool m_running = false;
};
