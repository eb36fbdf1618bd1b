#pragma once

#include <QFont>
#include <QString>

// How tall a timeline row is: the text and the author's name measured in the
// font the row paints its text in, word-wrapped to the row's text column
// (110 pixels narrower than the row), plus the room of the name and time
// lines.
class TimelineRowHeight
{
public:
    static constexpr int kBase = 36;
    // The public timeline's rows have less room around the text.
    static constexpr int kPublicBase = 29;
    // An entry of the list and people screens without a text.
    static constexpr int kMissingTextNoName = 61;
    static constexpr int kMinimum = 29;
    static constexpr int kMissingText = 45;
    static constexpr int kColumnInset = 110;
    static constexpr int kBound = 20000;
    static constexpr int kReloadRow = 51;
    static constexpr int kLoadMoreRow = 52;
    // The name measured for an entry without an author.
    static QString anonymousName() { return QStringLiteral("               "); }

    // The font a row paints its text in for a "fontSize" setting:
    // Helvetica at 13 pixels for "Small" or a missing or unknown setting,
    // the system font at 16 for "Medium" and at 20 for "Large".
    static QFont textFont(const QString &fontSize);

    // The text and the name as they are measured: "text\nname".
    static QString measuringText(const QString &text, const QString &name);

    // Height of the text measured in the font, wrapped to the text column
    // of a row of that width.
    static int measuredHeight(const QString &measuringText, const QFont &font, int width);

    // A guess at measuredHeight() from the number of characters, for rows
    // that are not on screen yet: no font metrics are asked.
    static int estimatedHeight(const QString &measuringText, int pixelSize, int width);
};
