#pragma once

#include "AccountShell.h"
#include "ViewController.h"

#include <QPointer>
#include <QVariantList>

class TableView;

// The common base of the account shell's four timeline tabs. This holds the
// state the account list resets and starts when an account is opened; the
// fetching, merging and caching engine builds on it.
class TimelineViewController : public ViewController
{
    Q_OBJECT
public:
    explicit TimelineViewController(QWidget *parent = nullptr);

    AccountShell *twitterController() const { return m_twitterController; }
    void setTwitterController(AccountShell *shell) { m_twitterController = shell; }

    QVariantList receivedStatuses() const { return m_receivedStatuses; }
    void setReceivedStatuses(const QVariantList &statuses) { m_receivedStatuses = statuses; }

    // The list on screen; "removing it from the screen" hides it until the
    // next load places it again.
    TableView *myView() const { return m_myView; }
    void removeMyViewFromScreen();

    bool loaded() const { return m_loaded; }
    void setLoaded(bool loaded) { m_loaded = loaded; }
    bool loadingMore() const { return m_loadingMore; }
    void setLoadingMore(bool loadingMore) { m_loadingMore = loadingMore; }
    bool firstLoad() const { return m_firstLoad; }
    void setFirstLoad(bool firstLoad) { m_firstLoad = firstLoad; }

    // Clears the tab badge.
    void badgeInit();
    // Makes the screen's service client for the current account and starts
    // the first load.
    virtual void prepare();

    // How often prepare() ran (the shell and the account list drive it).
    int prepareCount() const { return m_prepareCount; }

protected:
    void loadView() override;

    AccountShell *m_twitterController = nullptr;
    QVariantList m_receivedStatuses;
    TableView *m_myView = nullptr;
    bool m_loaded = false;
    bool m_loadingMore = false;
    bool m_firstLoad = false;
    int m_prepareCount = 0;
};
