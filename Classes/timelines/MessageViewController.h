#pragma once

#include "TimelineViewController.h"

class QToolButton;
class QWidget;

// The Messages tab: the account's received and sent direct messages held in
// one list, shown newest first by time, cached in "message.db" while the in
// box is chosen. The box decides how the rows are labelled.
class MessageViewController : public TimelineViewController
{
    Q_OBJECT
public:
    explicit MessageViewController(QWidget *parent = nullptr);

    // true labels rows with the sender, false with "To: " and the recipient.
    bool inBox() const { return m_inBox; }
    void setInBox(bool inBox) { m_inBox = inBox; }

    // The display list: the held list sorted by creation time, newest first.
    QVariantList sortedArray() const { return m_sortedArray; }
    void sort();
    // Newest first by "created_at"; equal times by id, newest first.
    static bool dateReverseSort(const QVariant &a, const QVariant &b);

    // The box buttons: both load the messages again and label the rows.
    void moveToInBox();
    void moveToOutBox();
    QToolButton *inBoxButton() const { return m_inBoxButton; }
    QToolButton *outBoxButton() const { return m_outBoxButton; }
    // The resource pictures the buttons show now.
    QString inBoxButtonPicture() const { return m_inBoxPicture; }
    QString outBoxButtonPicture() const { return m_outBoxPicture; }
    // The cover shown from a box switch until the next reply ends.
    QWidget *loadingView() const { return m_loadingView; }

protected:
    std::optional<Counting> counting() const override
    {
        return Counting{QStringLiteral("messageSinceID"), QStringLiteral("message.db")};
    }
    QString selectionTag() const override { return QStringLiteral("message"); }
    QString rowReuseIdentifier() const override;
    TimelineCell *makeRowCell(TableView *tableView) const override;
    std::optional<QColor> newEntryColour() const override;
    RowContent rowContent(const QVariantMap &entry) const override;
    int fixedRowHeight(int section) const override;
    const QVariantList &shownList() const override { return m_sortedArray; }
    void listChanged() override;
    bool countsAsNew(const QVariantMap &entry) const override;
    bool refreshReplacesList(bool automatic) const override { return !automatic; }
    bool savesCache() const override { return m_inBox; }
    void replyEnded() override;
    bool deselectsChosenRow() const override { return false; }
    void requestFirstLoad(ServiceClient &client) override;
    void requestRefresh(ServiceClient &client, qint64 sinceId) override;
    QString requestGapFill(ServiceClient &client, int page) override;
    void requestLoadMore(ServiceClient &client, qint64 maxId) override;

    void loadView() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void switchBox(bool inBox);
    void showBoxPictures();
    void showLoadingView();
    void hideLoadingView();

    bool m_inBox = true;
    QVariantList m_sortedArray;
    QToolButton *m_inBoxButton = nullptr;
    QToolButton *m_outBoxButton = nullptr;
    QString m_inBoxPicture;
    QString m_outBoxPicture;
    QWidget *m_loadingView = nullptr;
};
