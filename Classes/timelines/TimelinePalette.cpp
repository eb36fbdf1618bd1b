/*
 * Gives each timeline colour its value and lets a widget take the note's or the cover's colours.
 * paintNote and paintCover both go through one helper that sets the widget's Window and WindowText
 * palette roles.
 */
#include "TimelinePalette.h"

#include <QPalette>
#include <QWidget>

namespace TimelinePalette {

QColor lightText()
{
    return QColor(Qt::white);
}

QColor darkGreyText()
{
    return QColor::fromRgbF(0.333F, 0.333F, 0.333F);
}

QColor homeNewEntry()
{
    return QColor::fromRgbF(0.5F, 0.98F, 0.84F, 0.8F);
}

QColor mentionsNewEntry()
{
    return QColor::fromRgbF(0.6F, 0.4F, 0.2F);
}

QColor messagesNewEntry()
{
    return QColor(Qt::yellow);
}

QColor noteBackground()
{
    return QColor(0xff, 0xf4, 0xd6);
}

QColor noteText()
{
    return QColor(0x5a, 0x43, 0x00);
}

QColor coverBackground()
{
    return QColor(0, 0, 0, 160);
}

QColor coverText()
{
    return QColor(Qt::white);
}

namespace {

void paint(QWidget *widget, const QColor &background, const QColor &text)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
    // Without auto-fill a child widget leaves its Window colour unpainted, so the background set
    // above would not show.
    widget->setAutoFillBackground(true);
}

} // namespace

void paintNote(QWidget *note)
{
    paint(note, noteBackground(), noteText());
}

void paintCover(QWidget *cover)
{
    paint(cover, coverBackground(), coverText());
}

} // namespace TimelinePalette
