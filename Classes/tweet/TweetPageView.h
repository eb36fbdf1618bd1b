#pragma once

#include <QHash>
#include <QImage>
#include <QSet>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>

class QNetworkReply;

// The view a tweet page is shown in: a rich-text browser that runs no
// script, never navigates and loads nothing but the picture thumbnails it
// is told about, fetched in the background and shown when they arrive. A
// click on a link (or Return on a focused one) reports the link's address
// exactly as the page wrote it, scheme case included.
class TweetPageView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit TweetPageView(QWidget *parent = nullptr);
    ~TweetPageView() override;

    // Shows a page; `thumbnails` are the only addresses it may load.
    void setPage(const QString &html, const QStringList &thumbnails);
    QString pageHtml() const { return m_html; }

    // Thumbnail fetches under way.
    int pendingThumbnails() const { return int(m_pending.size()); }
    bool hasThumbnail(const QString &address) const
    {
        return m_loaded.contains(QUrl(address).toString(QUrl::FullyEncoded));
    }

    // The page as this view draws it: lengths without a unit read as pixels,
    // as browsers read them on such pages.
    static QString displayHtml(const QString &html);

signals:
    void linkActivated(const QString &href);
    // A thumbnail arrived and the page shows it.
    void thumbnailShown(const QString &address);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fetchThumbnail(const QString &address);
    void thumbnailArrived(QNetworkReply *reply, const QString &address);
    static QImage placeholder();

    QString m_html;
    QSet<QString> m_allowed;
    QHash<QString, QImage> m_loaded;
    QHash<QString, QNetworkReply *> m_pending;
    QString m_pressedHref;
    QPoint m_pressedAt;
};
