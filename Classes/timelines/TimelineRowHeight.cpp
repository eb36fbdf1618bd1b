/*
 * Sizes a row's text block: measuredHeight wraps the "text\nname" string with real font metrics,
 * and estimatedHeight guesses from character counts. Both use a column kColumnInset narrower than
 * the row and cap the result at kBound.
 */
#include "TimelineRowHeight.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QRect>

#include <algorithm>

QFont TimelineRowHeight::textFont(const QString &fontSize)
{
    // Only the exact texts "Medium" and "Large" take the application font; anything else, an empty
    // setting included, gets 13-pixel Helvetica.
    const bool medium = fontSize == QLatin1String("Medium");
    if (!medium && fontSize != QLatin1String("Large")) {
        QFont font(QStringLiteral("Helvetica"));
        font.setPixelSize(13);
        return font;
    }
    QFont font = QGuiApplication::font();
    font.setPixelSize(medium ? 16 : 20);
    return font;
}

QString TimelineRowHeight::measuringText(const QString &text, const QString &name)
{
    return text + QLatin1Char('\n') + name;
}

int TimelineRowHeight::measuredHeight(const QString &measuringText, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    // A width at or below the inset still gives a one-pixel column, so the wrap has a box to work
    // in.
    const QRect bound(0, 0, std::max(1, width - kColumnInset), kBound);
    return std::min(kBound, metrics.boundingRect(bound, Qt::TextWordWrap, measuringText).height());
}

int TimelineRowHeight::estimatedHeight(const QString &measuringText, int pixelSize, int width)
{
    // About half an em per character and 1.2 ems per line; the text and the
    // name are lines of their own.
    const int column = std::max(1, width - kColumnInset);
    const qsizetype split = measuringText.lastIndexOf(QLatin1Char('\n'));
    const qsizetype textLength = split < 0 ? measuringText.size() : split;
    // With "abcdefghij\nname", 13 pixels and width 310: column 200, textWidth 10*13/2 = 65, lines
    // (65+199)/200 = 1 plus 1 for the name = 2, height 2*13*6/5 = 31.
    const int textWidth = int(std::min<qsizetype>(textLength, kBound)) * pixelSize / 2;
    const int lines = std::max(1, (textWidth + column - 1) / column) + (split < 0 ? 0 : 1);
    return std::min(kBound, lines * pixelSize * 6 / 5);
}
