#pragma once

#include "TimelineViewController.h"

// The tweets of one list, signed with the open account's token, newest
// first by page. Rows name the author by display name; an entry without a
// text opens nothing.
class ListViewController : public TimelineViewController
{
    Q_OBJECT
public:
    explicit ListViewController(QWidget *parent = nullptr);

    // The list's id as decimal text, and its owner's screen name.
    QString listName() const { return m_listName; }
    void setListName(const QString &listId) { m_listName = listId; }
    QString idName() const { return m_idName; }
    void setIdName(const QString &owner) { m_idName = owner; }
    // The page of the last request (1 after prepare()).
    int currentCount() const { return m_currentCount; }

    void prepare() override;

protected:
    void requestFirstLoad(ServiceClient &client) override;
    void requestRefresh(ServiceClient &client, qint64 sinceId) override;
    void requestLoadMore(ServiceClient &client, qint64 maxId) override;
    RowContent rowContent(const QVariantMap &entry) const override;
    void fetchPicture(const RowContent &content) override;
    QImage rowPicture(const QImage &picture) const override { return makeSmallImage(picture); }
    bool opensEntry(const QVariantMap &entry) const override;
    int missingTextHeight() const override;
    QString selectionTag() const override { return QStringLiteral("mention"); }
    QString rowReuseIdentifier() const override;
    TimelineCell *makeRowCell(TableView *tableView) const override;
    bool endScrollAnimated() const override { return true; }
    void viewDidLoad() override;

private:
    QString m_listName;
    QString m_idName;
    int m_currentCount = 1;
};
