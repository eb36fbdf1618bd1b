#pragma once

#include <QFont>
#include <QString>

// How tall a timeline row is: the text and the author's name measured in the
// measuring font, word-wrapped to a column 110 points narrower than the
// screen, plus the room of the name and time lines.
class TimelineRowHeight
{
public:
    static constexpr int kBase = 36;
    static constexpr int kMinimum = 29;
    static constexpr int kMissingText = 45;
    static constexpr int kColumnInset = 110;
    static constexpr int kBound = 20000;
    static constexpr int kReloadRow = 51;
    static constexpr int kLoadMoreRow = 52;
    // The name measured for an entry without an author.
    static QString anonymousName() { return QStringLiteral("               "); }

    // The system font at 12 points for "Small" or a missing or unknown
    // setting, 16 for "Medium", 20 for "Large".
    static QFont measuringFont(const QString &fontSize);
    static int measuringPixelSize(const QString &fontSize);

    // The text and the name as they are measured: "text\nname".
    static QString measuringText(const QString &text, const QString &name);

    // Height of the text measured in the font, wrapped to width - 110.
    static int measuredHeight(const QString &measuringText, const QFont &font, int width);

    // A guess at measuredHeight() from the number of characters, for rows
    // that are not on screen yet: no font is asked.
    static int estimatedHeight(const QString &measuringText, int pixelSize, int width);

    // The row's height; a null text (missing) gives 45.
    static int height(const QString &text, const QString &name, const QFont &font, int width, int base = kBase);
};
