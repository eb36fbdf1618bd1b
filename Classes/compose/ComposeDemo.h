#pragma once

#include <QImage>
#include <QString>
#include <QVariantList>

#include <functional>

class ViewController;

// The writing part of the offscreen demo: the signed-in account posts a
// tweet with a picture and a map link, replies to an entry of its Home list
// and sends a direct message, with a picture of the composer on the way.
class ComposeDemo
{
public:
    struct Steps
    {
        // Writes a picture of the window under that name.
        std::function<void(const QString &name)> capture;
        // Runs the event loop until done() holds or ms pass; gives done().
        std::function<bool(int ms, const std::function<bool()> &done)> settle;
    };

    // `from` presents the composers; `home` is the Home list to reply to.
    // Returns the number of steps that did not finish.
    static int run(ViewController *from, const QVariantList &home, const QString &account, const Steps &steps);

    // The picture the demo attaches: a small drawn landscape.
    static QImage demoPicture();
};
