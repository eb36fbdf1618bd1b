#include "LinkShortening.h"

#include "ORSTinyURLShortener.h"

#include <QRegularExpression>

namespace {

// The text without accents and the like, so that a match ignores them.
QString withoutMarks(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining
            && c.category() != QChar::Mark_Enclosing)
            plain.append(c);
    }
    return plain;
}

} // namespace

LinkShortening::LinkShortening(QObject *parent)
    : QObject(parent)
    , m_shortener(new ORSTinyURLShortener(this))
{
    connect(m_shortener, &ORSTinyURLShortener::shortened, this, [this](const QString &word, const QString &shortURL) {
        if (!m_running)
            return;
        if (!shortURL.isEmpty())
            m_text = replaceWord(m_text, word, shortURL);
        next();
    });
}

QStringList LinkShortening::linkWords(const QString &text)
{
    // Words end at any blank or line end: a link at the end of a line must
    // not take the next line with it.
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    QStringList words;
    for (const QString &word : text.split(kBlanks, Qt::SkipEmptyParts)) {
        if (withoutMarks(word).contains(QLatin1String("http://"), Qt::CaseInsensitive) && !words.contains(word))
            words.append(word);
    }
    return words;
}

QString LinkShortening::replaceWord(const QString &text, const QString &word, const QString &replacement)
{
    QString out;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(word, from);
        if (at < 0)
            break;
        const qsizetype end = at + word.size();
        const bool startsWord = at == 0 || text.at(at - 1).isSpace();
        const bool endsWord = end == text.size() || text.at(end).isSpace();
        out += text.mid(from, at - from);
        out += startsWord && endsWord ? replacement : word;
        from = end;
    }
    out += text.mid(from);
    return out;
}

void LinkShortening::start(const QString &text)
{
    m_text = text;
    m_words = linkWords(text);
    m_running = true;
    next();
}

void LinkShortening::next()
{
    if (m_words.isEmpty()) {
        m_running = false;
        // Reported from the event loop even when there was nothing to do.
        QMetaObject::invokeMethod(
            this, [this, text = m_text] { emit finished(text); }, Qt::QueuedConnection);
        return;
    }
    m_shortener->shortURLFromOriginalURL(m_words.takeFirst());
}
