#pragma once

#include "TimelineViewController.h"

class QLineEdit;

// Search: the search bar at the top and the results of its query below,
// 100 to a page from the search host, unsigned. A new query replaces the
// results; Load more and Reload join their pages by id.
class SearchViewController : public TimelineViewController
{
    Q_OBJECT
public:
    static constexpr int kResultsPerPage = 100;

    explicit SearchViewController(QWidget *parent = nullptr);

    QLineEdit *searchBar();
    // An empty bar with the keyboard focus.
    void prepare() override;
    // Searches the text (a tag link's "#word" or any query).
    void loadHashTag(const QString &text);
    // Searches what the trend screen put into the bar.
    void searchFromTrend();
    // The page of the last Load more (1 after a search).
    int currentCount() const { return m_currentCount; }

protected:
    ServiceClient *makeClient(TimelineFeed &feed) override;
    void requestFirstLoad(ServiceClient &client) override;
    void requestRefresh(ServiceClient &client, qint64 sinceId) override;
    void requestLoadMore(ServiceClient &client, qint64 maxId) override;
    QVariantList mergePage(const QVariantList &list, const QVariantList &page, PageJoin &join) const override;
    bool orderedById() const override { return false; }
    RowContent rowContent(const QVariantMap &entry) const override;
    QString selectionTag() const override { return QStringLiteral("search"); }
    QString rowReuseIdentifier() const override;
    TimelineCell *makeRowCell(TableView *tableView) const override;
    int numberOfSections() const override { return feed().firstLoad() ? 3 : 0; }
    bool endScrollAnimated() const override { return true; }
    void loadView() override;

private:
    void search(const QString &text);

    QLineEdit *m_searchBar = nullptr;
    QString m_query;
    int m_currentCount = 1;
};
