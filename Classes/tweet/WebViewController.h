#pragma once

#include "ActionSheet.h"
#include "ViewController.h"

#include <QPointer>
#include <QUrl>

#include <memory>

class BrowserWebSurface;
class ORSTinyURLShortener;
class QToolButton;
class QWebEngineView;
namespace Ui {
class WebViewController;
}

// The in-app browser: a web page in a private, off-the-record engine
// profile (nothing is kept between pages), with back, forward,
// stop/reload, a spinner while a page loads, and a menu to tweet the link
// (shortened first), open it in the system's browser or mail it.
class WebViewController : public ViewController, public ActionSheetDelegate
{
    Q_OBJECT
public:
    explicit WebViewController(QWidget *parent = nullptr);
    ~WebViewController() override;

    // Loads the address (http and https only).
    void load(const QUrl &address);
    // The address of the page on screen (or being loaded).
    QUrl currentAddress() const;
    bool isLoading() const { return m_loading; }
    // Stops a load under way, or reloads the page.
    void stopReload();
    void showActionMenu();
    // The short address of the last "Tweet the link".
    QString shortenURL() const { return m_shortenURL; }

    // The engine's view, in its module; null without one.
    QWebEngineView *webView() const;
    QToolButton *stopButton() const;
    QToolButton *backButton() const;
    QToolButton *forwardButton() const;
    QToolButton *actionButton() const;

    void actionSheetClickedButtonAtIndex(ActionSheet *actionSheet, int buttonIndex) override;

signals:
    void loadFinished(bool ok);

protected:
    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void startPendingLoad();
    void loadStarted();
    void loadEnded(bool ok);
    void setStopImages(bool loading);
    void updateHistoryButtons();
    void emptyCache();
    void tweetTheLink();

    std::unique_ptr<Ui::WebViewController> m_ui;
    std::unique_ptr<BrowserWebSurface> m_web;
    QPointer<ORSTinyURLShortener> m_shortening;
    QUrl m_pendingAddress;
    QString m_shortenURL;
    bool m_loading = false;
    bool m_loadIssued = false;
};
