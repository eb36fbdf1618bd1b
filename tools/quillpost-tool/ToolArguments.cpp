/*
 * Splits words in one pass: words not starting with "--", and the bare "--", go to the positional
 * list in order; every other word must be a listed option and consumes the next word as its value.
 */
#include "ToolArguments.h"

bool ToolArguments::parse(const QStringList &words, const QStringList &valueOptions, QString *error)
{
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (!word.startsWith(QLatin1String("--")) || word == QLatin1String("--")) {
            m_positional.append(word);
            continue;
        }
        const QString name = word.mid(2);
        if (!valueOptions.contains(name)) {
            *error = QStringLiteral("unknown option %1").arg(word);
            return false;
        }
        if (i + 1 >= words.size()) {
            *error = QStringLiteral("option %1 needs a value").arg(word);
            return false;
        }
        // A repeated option keeps its last value; the value word is taken verbatim, even when it
        // starts with "--".
        m_options.insert(name, words.at(++i));
    }
    return true;
}
