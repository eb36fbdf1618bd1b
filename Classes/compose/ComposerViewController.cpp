/*
 * Implements the tweet composer's part of the shared screen: settings are read on load, the draft
 * joins the text in prepare(), and the post goes out in sendNow(). With geotagging off the text is
 * posted at once. With it on, the post waits in m_waitingForFix until positionArrived() sends it
 * with the coordinates, and m_triedToSend stops a later position from sending it again. After a
 * successful post, postSucceeded() may send a profile-location update. Its answer comes back
 * through the same success and failure paths, and m_posted tells the two answers apart.
 */
#include "ComposerViewController.h"

#include "AlertView.h"
#include "ComposerServiceClient.h"
#include "LocationManager.h"
#include "NavigationItem.h"
#include "SettingsStore.h"

#include <QPlainTextEdit>

namespace {

// A boolean setting, written as false when it is absent.
bool readFlag(const QString &key)
{
    // A missing key is first stored as false, so every later read finds it present and skips the
    // write.
    SettingsStore &settings = SettingsStore::standard();
    if (!settings.contains(key))
        settings.setBool(false, key);
    return settings.boolForKey(key);
}

} // namespace

ComposerViewController::ComposerViewController(QWidget *parent)
    : ComposerScreen(parent)
{
    setTitle(tr("Tweet"));
}

void ComposerViewController::viewDidLoad()
{
    ComposerScreen::viewDidLoad();
    m_mapPickerIsClicked = false;
    m_geotagging = readFlag(QStringLiteral("geotagging"));
    m_location = readFlag(QStringLiteral("location"));
    m_latitude = 0;
    m_longitude = 0;
    // sendNow() starts this manager for a geotagged post without checking it for null, so one must
    // exist from here on.
    if (!m_locationManager)
        setLocationManager(new LocationManager(this));
}

void ComposerViewController::startup()
{
    // In the reply order startup() runs before setInReply(), so this clears only a leftover flag
    // and not the reply about to be set.
    m_inReply = false;
    ComposerScreen::startup();
}

void ComposerViewController::prepare()
{
    makeEngine();
    // The draft is appended after any text the opener already set, so a reply's text comes first
    // and the draft follows it.
    const QString draft = restoredDraft();
    if (!draft.isEmpty()) {
        tweetView()->setPlainText(tweetView()->toPlainText() + draft);
        tweetView()->moveCursor(QTextCursor::End);
        textViewDidChange();
    }
    // Tracking starts only after the restored draft is in place, so restoring it does not count as
    // typing.
    trackDraft();
}

void ComposerViewController::tweetFromWeb(const QString &text)
{
    tweetView()->setPlainText(text);
    tweetView()->moveCursor(QTextCursor::End);
    // The base startup() is called directly, so m_inReply keeps whatever value it had.
    ComposerScreen::startup();
    textViewDidChange();
}

void ComposerViewController::requestFailed(const QString &identifier, const ServiceError &error)
{
    // Before the post went out, a failure takes the shared path and the text can be sent again.
    // After it, only the profile update can have failed.
    if (!m_posted) {
        ComposerScreen::requestFailed(identifier, error);
        return;
    }
    AlertView::showMessage(tr("Request Failed"), tr("Twitter Server made no response."));
    finishSend();
}

void ComposerViewController::sendWillStart()
{
    // A stale m_triedToSend from an earlier attempt would stop positionArrived() from posting, so
    // both flags start clear.
    m_triedToSend = false;
    m_waitingForFix = false;
}

void ComposerViewController::sendFailed()
{
    m_triedToSend = false;
    m_waitingForFix = false;
}

void ComposerViewController::sendNow()
{
    if (m_geotagging) {
        // The post goes when the position arrives.
        m_waitingForFix = true;
        m_locationManager->startUpdatingLocation();
        return;
    }
    // A reply id that is not a number converts to 0 and is sent as such.
    if (m_inReply)
        sent(m_engine->sendUpdate(m_finalString, m_replyID.toLongLong()));
    else
        sent(m_engine->sendUpdate(m_finalString));
}

void ComposerViewController::sent(const QString &identifier)
{
    // An empty identifier means the client formed no request. It is routed through requestFailed()
    // with a local error, so it follows the m_posted split like a refused request.
    if (identifier.isEmpty())
        requestFailed(identifier, ServiceError{QStringLiteral("Quillpost"), 0, {}});
}

LocationManager *ComposerViewController::locationManagerForMapLink()
{
    // Set before the manager starts, so positionArrived() knows that this position is wanted for a
    // map link and not only for a post.
    m_mapPickerIsClicked = true;
    if (!m_locationManager)
        setLocationManager(new LocationManager(this));
    return m_locationManager;
}

void ComposerViewController::positionArrived(const QGeoCoordinate &position)
{
    m_locationManager->stopUpdatingLocation();
    m_latitude = position.latitude();
    m_longitude = position.longitude();
    // mapLinkAdded() stays true after the first link, so later positions only update the stored
    // coordinates.
    if (m_mapPickerIsClicked && !mapLinkAdded()) {
        m_mapPickerIsClicked = false;
        // The overlay goes once the link is in the text.
        addMapLink(position);
    }
    // Only the first position that arrives while waiting posts. m_triedToSend stays true after
    // that, so later fixes are ignored.
    if (m_waitingForFix && !m_triedToSend) {
        m_waitingForFix = false;
        m_triedToSend = true;
        // 0 means no status is being answered.
        const qint64 replyTo = m_inReply ? m_replyID.toLongLong() : 0;
        sent(m_engine->sendUpdate(m_finalString, replyTo, m_latitude, m_longitude));
    }
}

void ComposerViewController::positionFailed()
{
    // Both waits end here, so a position arriving later neither posts nor adds a link on its own.
    m_waitingForFix = false;
    m_mapPickerIsClicked = false;
}

void ComposerViewController::postSucceeded()
{
    clearDraft();
    // m_posted makes this branch run once. When the profile update's answer comes back here, the
    // branch is skipped and the screen closes.
    if (m_geotagging && m_location && !m_posted) {
        m_posted = true;
        // The profile's location follows; its answer comes back here too.
        m_location = false;
        // Each coordinate is written with six decimals. For example, 51.5 and -0.12 give
        // "iPhone:51.500000,-0.120000".
        sent(m_engine->updateProfile(
            QString::asprintf("iPhone:%f,%f", m_latitude, m_longitude), QStringLiteral("location")));
        return;
    }
    finishSend();
}
