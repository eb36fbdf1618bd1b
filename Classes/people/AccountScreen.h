#pragma once

#include "AccountTokenCache.h"
#include "ServiceClientDelegate.h"
#include "ViewController.h"

#include <QImage>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class LoadingView;
class ServiceClient;

// A screen that works for the current account: it answers its clients'
// token-cache questions, covers itself with the loading overlay during
// requests, fades its panels in and out, reads pictures without holding the
// window, and lets a write request it sent finish after it has gone.
class AccountScreen : public ViewController, public ServiceClientDelegate, public AccountTokenCache
{
    Q_OBJECT
public:
    explicit AccountScreen(QWidget *parent = nullptr);
    ~AccountScreen() override;

    LoadingView *loadingView() const { return m_loadingView; }
    // True while the overlay is over the screen (not yet faded out).
    bool isOverlayShown() const;

    // The alert every screen shows for a failed request.
    static void showRequestFailed();
    static QString requestFailedTitle();
    static QString noResponseMessage();

protected:
    // The overlay over `widget` (this screen when null), at that opacity,
    // faded in over fadeMs.
    void showOverlay(QWidget *widget = nullptr, qreal opacity = 1.0, int fadeMs = 0);
    // Fades the overlay out over fadeMs and removes it.
    void hideOverlay(int fadeMs = 0);

    // Fades a widget to the opacity over ms (at once while animations are
    // off), then runs done.
    static void fade(QWidget *widget, qreal opacity, int ms, std::function<void()> done = {});

    // The process-wide "network is busy" flag.
    static void setNetworkActivity(bool busy);

    // Reads a picture without holding the window; `received` runs when the
    // read ends, with the decoded picture, or a null one when it failed.
    // False (and no call) when the address is unusable; nothing is called
    // once the screen has gone.
    bool readPicture(const QString &address, std::function<void(const QImage &)> received);

    // Requests that change something on the service. A client that still
    // has one under way when the screen goes is kept until it ends; its
    // failure is then reported with the usual alert.
    void noteWrite(const QString &identifier);
    void keepWritesOf(ServiceClient *client);

private:
    LoadingView *m_loadingView = nullptr;
    QSet<QString> m_writes;
    bool m_overlayShown = false;
};
