/*
 * Declares the Home tab's overrides of TimelineViewController. It keeps its since id under
 * "homeSinceID" with a "home.db" cache, tags selections "home" and uses the feed's standard
 * overflow reload period.
 */
#pragma once

#include "TimelineViewController.h"

// The Home tab: the account's home timeline (its own tweets and those of the
// people it follows), cached in "home.db".
class HomeViewController : public TimelineViewController
{
    Q_OBJECT
public:
    explicit HomeViewController(QWidget *parent = nullptr);

    // The base class's since id, exposed under the Home tab's own name.
    qint64 homeSinceIDNumber() const { return sinceIDNumber(); }

protected:
    std::optional<Counting> counting() const override
    {
        return Counting{QStringLiteral("homeSinceID"), QStringLiteral("home.db")};
    }
    QString selectionTag() const override { return QStringLiteral("home"); }
    QString rowReuseIdentifier() const override;
    TimelineCell *makeRowCell(TableView *tableView) const override;
    std::optional<QColor> newEntryColour() const override;
    // Takes TimelineFeed's standard period, in milliseconds.
    int overflowReloadPeriodMs() const override { return TimelineFeed::kOverflowReloadPeriodMs; }
    void requestFirstLoad(ServiceClient &client) override;
    void requestRefresh(ServiceClient &client, qint64 sinceId) override;
    QString requestGapFill(ServiceClient &client, int page) override;
    void requestLoadMore(ServiceClient &client, qint64 maxId) override;
};
