/*
 * Runs the single-tweet screen. render() turns the selected record into a page through
 * TweetPageRenderer for one kind of list, deferring to viewDidLoad when the view is not built yet.
 * Links on the page are routed by scheme to a profile fetch, a tag search, a reply fetch, a
 * picture viewer or a browser. Service callbacks match each reply to its request by identifier:
 * m_fetch and m_fetchIdentifier track one profile or reply fetch at a time, while favorite, delete
 * and friendship requests are tracked separately, and isBusy is true while any is open. A loading
 * overlay, paired with the shared network activity indicator, covers each request, and finished
 * clients are deleted after they report.
 */
#include "DetailViewController.h"

#include "AlertView.h"
#include "AppConfig.h"
#include "ComposerServiceClient.h"
#include "CredentialStore.h"
#include "FriendshipTest.h"
#include "LoadingView.h"
#include "LoggingCategories.h"
#include "NavigationController.h"
#include "NetworkActivityIndicator.h"
#include "PictureViewController.h"
#include "ProfileImageCache.h"
#include "ProfileImageFetcher.h"
#include "RecordValue.h"
#include "ServiceClient.h"
#include "SettingsStore.h"
#include "StatusDeletions.h"
#include "TweetPageView.h"
#include "WebViewController.h"

#include "ui_DetailViewController.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>

namespace {

// Length of the fade after a successful delete; dimForDeletion uses zero when animations are off.
constexpr int kDimDurationMs = 500;
// The page fades to this opacity, so it stays faintly visible rather than vanishing.
constexpr double kDimmedOpacity = 0.2;

QString textOf(const QVariantMap &map, const QString &key)
{
    return RecordValue::text(map.value(key));
}

// Case and diacritics folded away: "Émile" and "emile" compare equal.
QString folded(const QString &text)
{
    QString out;
    // NFKD splits an accented letter into its base letter plus combining marks, and maps
    // compatibility forms to plain ones, so the loop can drop the marks.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining
            && c.category() != QChar::Mark_Enclosing)
            out += c;
    }
    // Case folding comes after mark removal: "Émile" decomposes to "E" plus a combining acute,
    // loses the acute, and folds to "emile".
    return out.toCaseFolded();
}

// The part of a link after its last "/".
QString lastPathComponent(const QString &href)
{
    return href.section(QLatin1Char('/'), -1);
}

// A link's scheme as the page wrote it: the text before the first ":".
QString schemeOf(const QString &href)
{
    const qsizetype colon = href.indexOf(QLatin1Char(':'));
    return colon <= 0 ? QString() : href.left(colon);
}

// The screen name in a name link's last component: "@bob", "(@bob" -> "bob".
QString screenNameOf(const QString &name)
{
    const qsizetype at = name.indexOf(QLatin1Char('@'));
    // Text without an "@" is taken whole as the name.
    return at < 0 ? name : name.mid(at + 1);
}

} // namespace

DetailViewController::DetailViewController(QWidget *parent)
    : ViewController(parent)
    , m_ui(std::make_unique<Ui::DetailViewController>())
{
    setTitle(tr("Tweet"));
}

DetailViewController::~DetailViewController()
{
    // The overlay turned the shared indicator on, so an overlay still visible at destruction turns
    // it off to keep shows and hides paired.
    if (m_loadingView && m_loadingView->isVisible())
        NetworkActivityIndicator::shared().hide();
}

// ---- views ------------------------------------------------------------------

TweetPageView *DetailViewController::webView() const
{
    // This and the accessors below return null until the view is loaded, so they may be called
    // before the screen is built.
    return isViewLoaded() ? m_ui->webView : nullptr;
}

QLabel *DetailViewController::detailDate() const
{
    return isViewLoaded() ? m_ui->detailDate : nullptr;
}

QLabel *DetailViewController::faceImage() const
{
    return isViewLoaded() ? m_ui->faceImage : nullptr;
}

QLabel *DetailViewController::detailName() const
{
    return isViewLoaded() ? m_ui->detailName : nullptr;
}

QLabel *DetailViewController::detailId() const
{
    return isViewLoaded() ? m_ui->detailId : nullptr;
}

QLabel *DetailViewController::star() const
{
    return isViewLoaded() ? m_ui->star : nullptr;
}

QToolButton *DetailViewController::deleteButton() const
{
    return isViewLoaded() ? m_ui->deleteButton : nullptr;
}

bool DetailViewController::isBusy() const
{
    // True while a profile or reply fetch, a delete, a favorite change or a friendship test is
    // outstanding.
    return m_fetch != Fetch::None || m_deleting || !m_favoriteIdentifier.isEmpty() || m_friendshipTest;
}

void DetailViewController::loadView()
{
    // The interface file's size is a design size; the container's stays.
    const QSize fitted = size();
    m_ui->setupUi(this);
    // uic's setupUi resizes the widget to the form's geometry, so the size taken before it is put
    // back here.
    resize(fitted);
    // The interface file's dark background is drawn by the style sheet.
    setAttribute(Qt::WA_StyledBackground);
    QFont nameFont(QStringLiteral("Helvetica"));
    nameFont.setBold(true);
    nameFont.setPixelSize(20);
    m_ui->detailName->setFont(nameFont);
    QFont idFont(QStringLiteral("Helvetica"));
    idFont.setPixelSize(14);
    m_ui->detailId->setFont(idFont);
    m_ui->detailDate->setFont(idFont);
    // Lets eventFilter turn a left-button release on the picture into opening the profile.
    m_ui->faceImage->installEventFilter(this);
    // Starts hidden; showOverlay and hideOverlay pair the activity indicator with changes in its
    // visibility.
    m_loadingView = new LoadingView(this);
    m_loadingView->hide();

    connect(m_ui->webView, &TweetPageView::linkActivated, this, &DetailViewController::routeLink);
    connect(m_ui->replyButton, &QToolButton::clicked, this, &DetailViewController::replyTweet);
    connect(m_ui->retweetButton, &QToolButton::clicked, this, &DetailViewController::repostTweet);
    connect(m_ui->messageButton, &QToolButton::clicked, this, &DetailViewController::directMessage);
    connect(m_ui->favoriteButton, &QToolButton::clicked, this, &DetailViewController::markFavorite);
    connect(m_ui->deleteButton, &QToolButton::clicked, this, &DetailViewController::deleteTweet);
}

void DetailViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // State is reset before rendering, because render() appends to m_replyAll rather than
    // replacing it.
    m_showingUserInfo = m_showingReply = false;
    m_deleting = false;
    m_replyAll.clear();
    m_ui->deleteButton->hide();
    m_ui->star->hide();
    // Delete is shown for the account's own entry here; render() may also show it from the page's
    // deleteShown.
    if (TweetPageRenderer::isOwnEntry(m_selectedDic, account())) {
        m_ui->deleteButton->setText(tr("Delete"));
        m_ui->deleteButton->show();
    }
    // The tag chooses the rendering; a page opened without one renders what
    // its opener asked for before the view existed.
    if (const auto member = TweetPageRenderer::memberForTag(m_currentSelection))
        render(*member);
    else if (m_pendingMember)
        render(*m_pendingMember);
    // Cleared whichever branch ran, so a later view load does not replay a stale request.
    m_pendingMember.reset();
}

void DetailViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Back from a child screen: the children are made anew for each use.
    m_detailViewController = nullptr;
    m_pictureViewController = nullptr;
    m_webViewController = nullptr;
}

bool DetailViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on the face picture is consumed; every other event goes to the
    // base filter.
    if (isViewLoaded() && watched == m_ui->faceImage && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        showUserInfo();
        return true;
    }
    return ViewController::eventFilter(watched, event);
}

// ---- rendering --------------------------------------------------------------

QString DetailViewController::account()
{
    // The signed-in account's name from settings; makeClient attaches no password when it is
    // empty.
    return SettingsStore::standard().stringForKey(QStringLiteral("id"));
}

void DetailViewController::loadDetail()
{
    render(TweetPageRenderer::Member::Status);
}

void DetailViewController::loadDetailMention()
{
    render(TweetPageRenderer::Member::Mention);
}

void DetailViewController::loadDetailFavorite()
{
    render(TweetPageRenderer::Member::Favorite);
}

void DetailViewController::loadDetailMessage()
{
    render(TweetPageRenderer::Member::Message);
}

void DetailViewController::loadDetailPublic()
{
    render(TweetPageRenderer::Member::Public);
}

void DetailViewController::loadDetailSearch()
{
    render(TweetPageRenderer::Member::Search);
}

void DetailViewController::loadDetailFriends()
{
    render(TweetPageRenderer::Member::Friends);
}

void DetailViewController::render(TweetPageRenderer::Member member)
{
    // Before the view exists the member is only remembered for viewDidLoad, and a second early
    // call replaces the first.
    if (!isViewLoaded()) {
        m_pendingMember = member;
        return;
    }
    // The picture hosts, font size and account are read on each render, so a changed setting shows
    // the next time the page is rendered.
    const TweetPageRenderer renderer(
        PictureHostTable::current(), SettingsStore::standard().stringForKey(QStringLiteral("fontSize")), account());
    const TweetPage page = renderer.render(m_selectedDic, member);
    // Delete is only ever shown here, never hidden, so a button shown by viewDidLoad stays
    // visible.
    if (page.deleteShown)
        m_ui->deleteButton->show();
    m_tweetText = page.tweetText;
    // Never emptied: a page rendered twice lists its names twice.
    m_replyAll += page.replyAll;
    m_ui->webView->setPage(page.html, page.thumbnails);

    m_ui->detailDate->setText(page.date);
    // Without a shared image cache the picture is a null image, which gives an empty pixmap.
    const QImage picture = m_profileImagesDic ? m_profileImagesDic->image(page.pictureKey) : QImage();
    m_ui->faceImage->setPixmap(QPixmap::fromImage(picture));
    m_ui->detailId->setText(page.detailId);
    m_ui->detailName->setText(page.detailName);
    setStarShown(page.starShown);
    // Emitted only after every label and the star have been set.
    emit rendered();
}

QStringList DetailViewController::itemsInCollection(const QStringList &collection, const QString &word)
{
    // Both sides are folded before the substring test, so the word "emi" against {"Émile", "Bob"}
    // gives {"Émile"}.
    const QString needle = folded(word);
    QStringList out;
    for (const QString &item : collection) {
        if (folded(item).contains(needle))
            out.append(item);
    }
    return out;
}

void DetailViewController::setStarShown(bool shown)
{
    // Before the view loads nothing changes; a later render() sets the star from its page.
    if (isViewLoaded())
        m_ui->star->setVisible(shown);
}

// ---- link routing -------------------------------------------------------------

void DetailViewController::routeLink(const QString &href)
{
    const QString scheme = schemeOf(href);
    qCDebug(lcTweet) << "Link chosen with scheme" << scheme;
    if (scheme == QLatin1String("quillpost")) {
        const QString name = screenNameOf(lastPathComponent(href));
        m_profileName = name;
        startFetch(Fetch::Profile, makeClient()->getUserTimelineFor(name, 0, 0, 1));
        return;
    }
    // Some page views lower-case a scheme; the tag scheme is known in both forms.
    if (scheme == QLatin1String("quillpostS") || scheme == QLatin1String("quillposts")) {
        // The link's last component is the tag handed to the search screen.
        ScreenRouter::open(ScreenRouter::shared().tagSearch, tr("Search"), this, lastPathComponent(href));
        return;
    }
    if (scheme == QLatin1String("inreplyto")) {
        // The reply's id is the last component; statusesReceived opens the returned record as a
        // new detail page.
        startFetch(Fetch::Reply, makeClient()->getUpdate(RecordValue::int64(lastPathComponent(href))));
        return;
    }
    // Any other scheme is logged and dropped, so only web links reach the viewer or the browser.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        qCInfo(lcTweet) << "A link of scheme" << scheme << "is not opened";
        return;
    }
    NavigationController *navigation = navigationController();
    // With no navigation stack there is nowhere to push, so the link is ignored.
    if (!navigation)
        return;
    // Links the picture host table recognises open in the picture viewer; every other web link
    // opens in the in-app browser.
    if (PictureHostTable::current().matchLink(href)) {
        auto *viewer = new PictureViewController;
        viewer->setMyURL(href);
        m_pictureViewController = viewer;
        navigation->pushViewController(viewer, true);
        return;
    }
    auto *browser = new WebViewController;
    m_webViewController = browser;
    navigation->pushViewController(browser, true);
    browser->load(QUrl(href));
}

ServiceClient *DetailViewController::makeClient()
{
    // One client per request; each ends itself once its request has reported.
    auto *client = new ServiceClient(this, this);
    const QString name = account();
    // With no account name the password lookup is skipped and an empty password is set.
    client->setUsername(name, name.isEmpty() ? QString() : CredentialStore::shared().password(name));
    // Only the latest client is remembered; startFetch deletes it when its request could not be
    // sent.
    m_twitterEngine = client;
    return client;
}

void DetailViewController::startFetch(Fetch kind, const QString &identifier)
{
    // An empty identifier means the client sent nothing, so the client is scheduled for deletion
    // here and the failure alert is shown.
    if (identifier.isEmpty()) {
        // Nothing could be sent (a name that cannot be part of an address).
        if (m_twitterEngine)
            m_twitterEngine->deleteLater();
        failed();
        return;
    }
    // Only one fetch is tracked; a new one replaces the identifier, so the callbacks ignore
    // replies to the older fetch.
    m_fetch = kind;
    m_fetchIdentifier = identifier;
    m_showingUserInfo = kind == Fetch::Profile || kind == Fetch::ProfileUser;
    m_showingReply = kind == Fetch::Reply;
    showOverlay();
}

void DetailViewController::showOverlay()
{
    if (!isViewLoaded())
        return;
    // The indicator is shown only when the overlay goes from hidden to shown, so repeated calls do
    // not stack shows; hideOverlay mirrors this.
    if (!m_loadingView->isVisible())
        NetworkActivityIndicator::shared().show();
    m_loadingView->showOver(this);
}

void DetailViewController::hideOverlay()
{
    if (!isViewLoaded() || !m_loadingView->isVisible())
        return;
    m_loadingView->hide();
    NetworkActivityIndicator::shared().hide();
}

// ---- service callbacks --------------------------------------------------------

void DetailViewController::statusesReceived(const QVariantList &records, const QString &identifier)
{
    // Replies to anything but the current profile or reply fetch are dropped.
    if (identifier != m_fetchIdentifier || (m_fetch != Fetch::Profile && m_fetch != Fetch::Reply))
        return;
    m_receivedStatuses = records;
    for (const QVariant &record : records) {
        const QVariantMap author = record.toMap().value(QStringLiteral("user")).toMap();
        // Each author's picture is requested into the shared cache by screen name before the
        // records are used.
        ProfileImageFetcher::fetch(m_profileImagesDic, textOf(author, QStringLiteral("screen_name")),
            textOf(author, QStringLiteral("profile_image_url")));
    }
    // The fetch is cleared first, so the follow-up startFetch below can register a new one.
    const Fetch kind = std::exchange(m_fetch, Fetch::None);
    m_fetchIdentifier.clear();
    if (kind == Fetch::Profile) {
        if (records.isEmpty()) {
            // A user without tweets: the profile shows the user instead.
            startFetch(Fetch::ProfileUser, makeClient()->getUserInformationFor(m_profileName));
            return;
        }
        m_showingUserInfo = false;
        hideOverlay();
        // The page keeps its own record and tag.
        ScreenRouter::open(ScreenRouter::shared().profile, tr("The profile"), this, QString(), records.last().toMap(),
            m_profileImagesDic);
        return;
    }
    m_showingReply = false;
    if (records.isEmpty()) {
        hideOverlay();
        return;
    }
    // The last record is the replied-to status; it opens in a new detail page that shares this
    // page's image cache.
    m_replyDic = records.last().toMap();
    auto *page = new DetailViewController;
    page->setSelectedDic(m_replyDic);
    page->setProfileImagesDic(m_profileImagesDic);
    m_detailViewController = page;
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(page, true);
    // Called after the push; if the new page's view is not loaded yet, render() defers the work to
    // its viewDidLoad.
    page->loadDetail();
    hideOverlay();
}

void DetailViewController::userInfoReceived(const QVariantList &records, const QString &identifier)
{
    if (identifier != m_fetchIdentifier || m_fetch != Fetch::ProfileUser)
        return;
    m_fetch = Fetch::None;
    m_fetchIdentifier.clear();
    m_showingUserInfo = false;
    hideOverlay();
    if (records.isEmpty())
        return;
    // Opened with the "friends" tag, the tag under which this screen reads a user record whose
    // latest status sits under "status".
    ScreenRouter::open(ScreenRouter::shared().profile, tr("The profile"), this, QStringLiteral("friends"),
        records.last().toMap(), m_profileImagesDic);
}

void DetailViewController::requestSucceeded(const QString &identifier)
{
    // A favorite change that succeeded needs no undo, so only its identifier is cleared.
    if (identifier == m_favoriteIdentifier)
        m_favoriteIdentifier.clear();
    // A fetch's overlay stays until its records have been used.
    if (identifier != m_fetchIdentifier)
        hideOverlay();
    // Only the delete's own success dims the page and announces the removal of the selected
    // record's id.
    if (m_deleting && identifier == m_deleteIdentifier) {
        m_deleting = false;
        m_deleteIdentifier.clear();
        dimForDeletion();
        // The entry leaves every list that holds it, on screen and on disk.
        StatusDeletions::shared().announce(RecordValue::int64(m_selectedDic.value(QStringLiteral("id"))));
    }
}

void DetailViewController::requestFailed(const QString &identifier, const ServiceError &error)
{
    qCInfo(lcTweet) << "A request of the tweet page failed:" << error.domain << error.code;
    if (identifier == m_favoriteIdentifier) {
        // The star goes back to what the service still holds.
        m_favoriteIdentifier.clear();
        QVariantMap target = entry();
        // For example, a favorite sent as true that fails sets "favorited" back to false and hides
        // the star.
        target.insert(QStringLiteral("favorited"), !m_favoriteSent);
        if (m_currentSelection == QLatin1String("friends"))
            m_selectedDic.insert(QStringLiteral("status"), target);
        else
            m_selectedDic = target;
        setStarShown(!m_favoriteSent);
    }
    if (identifier == m_deleteIdentifier) {
        m_deleting = false;
        m_deleteIdentifier.clear();
    }
    if (identifier == m_fetchIdentifier) {
        m_fetch = Fetch::None;
        m_fetchIdentifier.clear();
        m_showingUserInfo = m_showingReply = false;
    }
    // The alert appears for every failure, including replies to requests that are no longer
    // tracked.
    failed();
}

void DetailViewController::failed()
{
    hideOverlay();
    AlertView::showMessage(tr("Request Failed"), tr("Twitter Server made no response."));
}

void DetailViewController::connectionFinished(const QString &identifier)
{
    if (identifier == m_fetchIdentifier) {
        // The fetch ended without records to use.
        if (m_fetch == Fetch::Profile) {
            // A profile fetch that ended without records is handled as an empty reply, so it falls
            // back to the user lookup.
            statusesReceived({}, identifier);
        } else {
            m_fetch = Fetch::None;
            m_fetchIdentifier.clear();
            m_showingUserInfo = m_showingReply = false;
            hideOverlay();
        }
    }
    // Each client serves one request; it goes once that request has ended.
    QTimer::singleShot(0, this, [this] {
        for (ServiceClient *client : findChildren<ServiceClient *>(Qt::FindDirectChildrenOnly)) {
            if (client->numberOfConnections() == 0)
                client->deleteLater();
        }
    });
}

QString DetailViewController::cachedTwitterOAuthDataForUsername(const QString &)
{
    const QString name = account();
    // Token data is kept for the signed-in account, not for the name the client asks about; with
    // no account, none is returned and none is stored.
    return name.isEmpty() ? QString() : CredentialStore::shared().tokenData(name);
}

void DetailViewController::storeCachedTwitterOAuthData(const QString &data, const QString &)
{
    const QString name = account();
    if (!name.isEmpty())
        CredentialStore::shared().setTokenData(name, data);
}

// ---- commands -----------------------------------------------------------------

QVariantMap DetailViewController::entry() const
{
    // A friends-list record is a user whose latest status sits under "status"; every other list
    // holds the status itself.
    if (m_currentSelection == QLatin1String("friends"))
        return m_selectedDic.value(QStringLiteral("status")).toMap();
    return m_selectedDic;
}

void DetailViewController::replyTweet()
{
    // With no other names to add there is nothing to choose, so the composer opens for the author
    // alone.
    if (m_replyAll.isEmpty()) {
        openComposer(false);
        return;
    }
    auto *sheet = new ActionSheet(
        tr("Reply"), this, tr("Cancel"), QString(), {tr("Reply to this user"), tr("Reply to all")}, this);
    m_replySheet = sheet;
    sheet->showInView(this);
}

void DetailViewController::actionSheetClickedButtonAtIndex(ActionSheet *actionSheet, int buttonIndex)
{
    // Only the reply sheet is handled; indexes 0 and 1 follow the order of the two labels given in
    // replyTweet, and any other index does nothing.
    if (actionSheet != m_replySheet)
        return;
    if (buttonIndex == 0)
        openComposer(false);
    else if (buttonIndex == 1)
        openComposer(true);
}

void DetailViewController::openComposer(bool toAll)
{
    ComposerOpening opening;
    // For example, an id text "X" with names {"A", "B"} sent to all gives "X A B ".
    opening.text = (isViewLoaded() ? m_ui->detailId->text() : QString()) + QLatin1Char(' ');
    if (toAll) {
        for (const QString &name : std::as_const(m_replyAll))
            opening.text += name + QLatin1Char(' ');
    }
    opening.inReply = true;
    // A friend's page answers the friend's latest status; a direct message
    // is no status to answer.
    if (m_currentSelection != QLatin1String("message"))
        opening.replyId = textOf(entry(), QStringLiteral("id"));
    ScreenRouter::open(ScreenRouter::shared().composer, tr("The composer"), this, opening);
}

void DetailViewController::repostTweet()
{
    ComposerOpening opening;
    opening.text
        = QStringLiteral("RT %1: %2 ")
              .arg(isViewLoaded() ? m_ui->detailId->text() : QString(), textOf(entry(), QStringLiteral("text")));
    opening.inReply = false;
    ScreenRouter::open(ScreenRouter::shared().composer, tr("The composer"), this, opening);
}

void DetailViewController::directMessage()
{
    QString other;
    // Where the other user's name is found depends on the list the record came from.
    if (m_currentSelection == QLatin1String("message"))
        other = textOf(m_selectedDic.value(QStringLiteral("sender")).toMap(), QStringLiteral("screen_name"));
    else if (m_currentSelection == QLatin1String("search"))
        other = textOf(m_selectedDic, QStringLiteral("from_user"));
    else if (m_currentSelection == QLatin1String("friends"))
        other = textOf(m_selectedDic, QStringLiteral("screen_name"));
    else
        other = textOf(m_selectedDic.value(QStringLiteral("user")).toMap(), QStringLiteral("screen_name"));
    // Only one friendship test runs at a time; a press while one is running does nothing.
    if (m_friendshipTest)
        return;
    showOverlay();
    auto *test = new FriendshipTest(this);
    m_friendshipTest = test;
    // other is captured by value, so the answer refers to the user chosen at the time of the
    // press.
    connect(test, &FriendshipTest::finished, this, [this, test, other](bool mutual) {
        test->deleteLater();
        friendshipAnswered(mutual, other);
    });
    test->start(account(), other);
}

void DetailViewController::friendshipAnswered(bool mutual, const QString &other)
{
    hideOverlay();
    if (!mutual) {
        AlertView::showMessage(tr("You can't send a direct message."),
            tr("To send direct message, both users have to follow each other."));
        return;
    }
    ScreenRouter::open(ScreenRouter::shared().messageComposer, tr("The message composer"), this, other);
}

void DetailViewController::markFavorite()
{
    // A favorite change stops tracking any fetch, so late replies to that fetch are ignored.
    m_fetch = Fetch::None;
    m_fetchIdentifier.clear();
    m_showingUserInfo = m_showingReply = false;
    QVariantMap target = entry();
    const QVariant favorited = target.value(QStringLiteral("favorited"));
    // Only a value whose text is "1" counts as favorited, so a missing "favorited" field sends a
    // request to favorite.
    const bool favorite = !(favorited.isValid() && RecordValue::text(favorited) == QLatin1String("1"));
    const QString identifier
        = makeClient()->markUpdate(RecordValue::int64(target.value(QStringLiteral("id"))), favorite);
    if (identifier.isEmpty()) {
        failed();
        return;
    }
    showOverlay();
    m_favoriteIdentifier = identifier;
    m_favoriteSent = favorite;
    // The star shows the sent state at once; requestFailed restores it if the request fails.
    setStarShown(favorite);
    // The record follows what was sent, so that a second press undoes it.
    target.insert(QStringLiteral("favorited"), favorite);
    if (m_currentSelection == QLatin1String("friends"))
        m_selectedDic.insert(QStringLiteral("status"), target);
    else
        m_selectedDic = target;
}

void DetailViewController::deleteTweet()
{
    if (m_deleting)
        return;
    // Deletion goes through a separate composer client signed with the app's consumer key and
    // secret, not through makeClient.
    auto *client = new ComposerServiceClient(this, this);
    client->setSignInDelegate(this);
    client->setConsumerKey(AppConfig::current().consumerKey);
    client->setConsumerSecret(AppConfig::current().consumerSecret);
    // Takes up the account's cached token; no sign-in screen is shown here.
    client->isAuthorized();
    m_deleteEngine = client;
    const QString identifier = client->deleteUpdate(RecordValue::int64(m_selectedDic.value(QStringLiteral("id"))));
    // An empty identifier means nothing was sent, so the client is dropped and the failure alert
    // is shown.
    if (identifier.isEmpty()) {
        client->deleteLater();
        failed();
        return;
    }
    showOverlay();
    m_deleting = true;
    m_deleteIdentifier = identifier;
}

void DetailViewController::dimForDeletion()
{
    if (!isViewLoaded())
        return;
    // The effect is a child of the page view and the animation a child of the effect, so both go
    // with the view; the animation also deletes itself once it stops.
    auto *effect = new QGraphicsOpacityEffect(m_ui->webView);
    effect->setOpacity(1.0);
    m_ui->webView->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(ViewController::animationsEnabled() ? kDimDurationMs : 0);
    fade->setEndValue(kDimmedOpacity);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void DetailViewController::showUserInfo()
{
    // The profile opens with this page's own tag and record, so the profile screen decides how to
    // read them.
    ScreenRouter::open(
        ScreenRouter::shared().profile, tr("The profile"), this, m_currentSelection, m_selectedDic, m_profileImagesDic);
}
