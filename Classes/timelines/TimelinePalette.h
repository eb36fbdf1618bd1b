#pragma once

#include <QColor>

class QWidget;

// The colours of the timeline screens in one place: the new-entry colours
// of the members, the plain text colours, and the note and cover that lie
// over a list. Widgets take them through their QPalette, not style sheets.
namespace TimelinePalette {

// Text on the dark rows (Home, Messages).
QColor lightText();
// Text of the light rows (Mentions).
QColor darkGreyText();
// New entries: Home's mint, Mentions' brown, Messages' yellow.
QColor homeNewEntry();
QColor mentionsNewEntry();
QColor messagesNewEntry();
// The note above a list while its requests fail.
QColor noteBackground();
QColor noteText();
// The cover over a list while it loads (translucent).
QColor coverBackground();
QColor coverText();

// Gives a label the note's colours.
void paintNote(QWidget *note);
// Gives a widget the cover's colours.
void paintCover(QWidget *cover);

} // namespace TimelinePalette
