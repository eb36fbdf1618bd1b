/*
 * Keeps received and sent direct messages in the base controller's one held list and shows them
 * through m_sortedArray, which listChanged() rebuilds newest first. The Received and Sent buttons
 * made in loadView() both go through switchBox(), which stores the box, calls prepare() again and
 * fades in a cover that replyEnded() hides. Every request except gap fill asks both lists. The
 * chosen box sets the row labels and whether the cache is saved.
 */
#include "MessageViewController.h"

#include "MessageCell.h"
#include "NetworkActivityIndicator.h"
#include "RecordValue.h"
#include "ServiceClient.h"
#include "TableView.h"
#include "TimelineCell.h"
#include "TimelinePalette.h"
#include "TimelineRowHeight.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

namespace {

// Button pictures: showBoxPictures() gives the chosen box its On picture and the other box its Off
// picture.
const QString kInBoxOn = QStringLiteral("message_received_push");
const QString kInBoxOff = QStringLiteral("message_received");
const QString kOutBoxOn = QStringLiteral("message_push");
const QString kOutBoxOff = QStringLiteral("message_sent");

// Screen name from the user map under key, such as sender or recipient; an entry without that key
// reads from an empty map.
QString screenNameOf(const QVariantMap &entry, const QString &key)
{
    return RecordValue::text(entry.value(key).toMap().value(QStringLiteral("screen_name")));
}

} // namespace

MessageViewController::MessageViewController(QWidget *parent)
    : TimelineViewController(parent)
{
}

// ---- display list -------------------------------------------------------

bool MessageViewController::dateReverseSort(const QVariant &a, const QVariant &b)
{
    // Times are read as numbers through RecordValue::int64, so the later time sorts first: 200
    // comes before 100.
    const qint64 timeA = RecordValue::int64(a.toMap().value(QStringLiteral("created_at")));
    const qint64 timeB = RecordValue::int64(b.toMap().value(QStringLiteral("created_at")));
    if (timeA != timeB)
        return timeA > timeB;
    // Messages of one second keep a fixed order, so rows do not swap places
    // between reloads.
    return entryId(a) > entryId(b);
}

void MessageViewController::sort()
{
    // Sorts a copy, so the held list keeps the order the base merged it in; with the id tie-break,
    // each call gives the same order.
    QVariantList sorted = receivedStatuses();
    std::stable_sort(sorted.begin(), sorted.end(), &MessageViewController::dateReverseSort);
    m_sortedArray = sorted;
}

void MessageViewController::listChanged()
{
    // The rows always read the held list in time order.
    sort();
}

// ---- boxes --------------------------------------------------------------

void MessageViewController::moveToInBox()
{
    switchBox(true);
}

void MessageViewController::moveToOutBox()
{
    switchBox(false);
}

void MessageViewController::switchBox(bool inBox)
{
    feed().setFirstLoad(false);
    setLoadingMore(false);
    // The box is stored before prepare(), because rowContent() labels, savesCache() and
    // requestGapFill() all read m_inBox once the load starts.
    m_inBox = inBox;
    prepare();
    showBoxPictures();
    NetworkActivityIndicator::shared().setVisible(true);
    // Shown last, so it sits over the table until replyEnded() hides it.
    showLoadingView();
}

void MessageViewController::showBoxPictures()
{
    // In box chosen gives kInBoxOn and kOutBoxOff; out box gives kInBoxOff and kOutBoxOn. The
    // names are kept even before the buttons exist.
    m_inBoxPicture = m_inBox ? kInBoxOn : kInBoxOff;
    m_outBoxPicture = m_inBox ? kOutBoxOff : kOutBoxOn;
    if (m_inBoxButton) {
        m_inBoxButton->setIcon(QIcon(TimelineCell::artwork(m_inBoxPicture)));
        m_inBoxButton->setChecked(m_inBox);
    }
    if (m_outBoxButton) {
        m_outBoxButton->setIcon(QIcon(TimelineCell::artwork(m_outBoxPicture)));
        m_outBoxButton->setChecked(!m_inBox);
    }
}

void MessageViewController::showLoadingView()
{
    // Loads the view first, because loadView() creates m_loadingView, which the next lines use
    // without a check.
    ensureViewLoaded();
    m_loadingView->setGeometry(rect());
    m_loadingView->raise();
    auto *effect = new QGraphicsOpacityEffect(m_loadingView);
    effect->setOpacity(0.0);
    m_loadingView->setGraphicsEffect(effect);
    m_loadingView->show();
    // Fades the fresh, fully transparent effect in over 500 ms; the callback given to
    // runTransition then removes it so the cover paints plainly, and the QPointer skips this if
    // the cover is gone.
    auto *fade = new QPropertyAnimation(effect, "opacity");
    fade->setDuration(500);
    fade->setEndValue(1.0);
    runTransition(fade, [cover = QPointer<QWidget>(m_loadingView)] {
        if (cover)
            cover->setGraphicsEffect(nullptr);
    });
}

void MessageViewController::hideLoadingView()
{
    if (m_loadingView)
        m_loadingView->hide();
}

void MessageViewController::replyEnded()
{
    // A box switch is covered until its first reply has been handled.
    hideLoadingView();
}

// ---- view ---------------------------------------------------------------

void MessageViewController::loadView()
{
    TimelineViewController::loadView();

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 4, 4, 4);
    m_inBoxButton = new QToolButton(this);
    m_inBoxButton->setObjectName(QStringLiteral("inBoxButton"));
    m_inBoxButton->setText(tr("Received"));
    m_outBoxButton = new QToolButton(this);
    m_outBoxButton->setObjectName(QStringLiteral("outBoxButton"));
    m_outBoxButton->setText(tr("Sent"));
    for (QToolButton *button : {m_inBoxButton, m_outBoxButton}) {
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        buttons->addWidget(button, 1);
    }
    connect(m_inBoxButton, &QToolButton::clicked, this, &MessageViewController::moveToInBox);
    connect(m_outBoxButton, &QToolButton::clicked, this, &MessageViewController::moveToOutBox);
    // The button row goes above the table only when the base layout is a QBoxLayout; otherwise the
    // buttons get no layout.
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->insertLayout(0, buttons);

    auto *cover = new QLabel(tr("Loading messages..."), this);
    cover->setObjectName(QStringLiteral("loadingView"));
    cover->setAlignment(Qt::AlignCenter);
    TimelinePalette::paintCover(cover);
    cover->hide();
    m_loadingView = cover;

    showBoxPictures();
}

void MessageViewController::resizeEvent(QResizeEvent *event)
{
    TimelineViewController::resizeEvent(event);
    if (m_loadingView)
        m_loadingView->setGeometry(rect());
}

// ---- rows ---------------------------------------------------------------

QString MessageViewController::rowReuseIdentifier() const
{
    return MessageCell::identifier();
}

TimelineCell *MessageViewController::makeRowCell(TableView *tableView) const
{
    return new MessageCell(tableView);
}

std::optional<QColor> MessageViewController::newEntryColour() const
{
    return TimelinePalette::messagesNewEntry();
}

TimelineViewController::RowContent MessageViewController::rowContent(const QVariantMap &entry) const
{
    // The picture and the measured name are always the sender's; the out
    // box labels the row with the recipient.
    RowContent content = TimelineViewController::rowContent(entry);
    // The base's name and picture fields are cleared and stay empty when the sender has no
    // screen_name; only then is pictureUrl left as the base set it. Example: in the out box, a
    // message from A to B gets picture key A and the name "To: B".
    const QVariantMap sender = entry.value(QStringLiteral("sender")).toMap();
    content.name.clear();
    content.pictureKey.clear();
    content.measuredName.clear();
    if (sender.contains(QStringLiteral("screen_name"))) {
        content.name = RecordValue::text(sender.value(QStringLiteral("screen_name")));
        content.pictureKey = content.name;
        content.measuredName = content.name;
        content.pictureUrl = RecordValue::text(sender.value(QStringLiteral("profile_image_url")));
        if (!m_inBox)
            content.name = tr("To: %1").arg(screenNameOf(entry, QStringLiteral("recipient")));
    }
    return content;
}

int MessageViewController::fixedRowHeight(int) const
{
    // Every section uses the same fixed height, that of the load-more row.
    return TimelineRowHeight::kLoadMoreRow;
}

bool MessageViewController::countsAsNew(const QVariantMap &entry) const
{
    // Only what others sent to the account is news.
    if (!twitterController())
        return true;
    // Compared against the account's username without regard to case, so messages the account sent
    // to others do not count.
    return screenNameOf(entry, QStringLiteral("recipient"))
               .compare(twitterController()->username(), Qt::CaseInsensitive)
        == 0;
}

// ---- requests -------------------------------------------------------------

void MessageViewController::requestFirstLoad(ServiceClient &client)
{
    client.getDirectMessagesSinceID(0, 0, 1, kPageSize);
    client.getSentDirectMessagesSinceID(0, 0, 1, kPageSize);
}

void MessageViewController::requestRefresh(ServiceClient &client, qint64 sinceId)
{
    // The manual refresh asks the newest page of each list afresh (since 0);
    // the shell's timer asks only what is newer than the since id, and the
    // merge by id keeps every message once.
    client.getDirectMessagesSinceID(sinceId, 0, 0, kPageSize);
    client.getSentDirectMessagesSinceID(sinceId, 0, 0, kPageSize);
}

QString MessageViewController::requestGapFill(ServiceClient &client, int page)
{
    // Gap fill asks one list only: received, unless a load-more runs in the out box, then sent.
    // Its result goes back to the base.
    if (!loadingMore() || m_inBox)
        return client.getDirectMessagesSinceID(0, 0, page, kPageSize);
    return client.getSentDirectMessagesSinceID(0, 0, page, kPageSize);
}

void MessageViewController::requestLoadMore(ServiceClient &client, qint64 maxId)
{
    client.getDirectMessagesSinceID(0, maxId, 0, kPageSize);
    client.getSentDirectMessagesSinceID(0, maxId, 0, kPageSize);
}
