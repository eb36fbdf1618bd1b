/*
 * Implements the direct-message composer: the draft returns when the view is built, prepareTo()
 * sets the client and the recipient, and sendNow() sends to m_toUsername. A map link asks a fresh
 * location manager each time and uses only the first position to arrive. A successful send clears
 * the draft and the text before the screen closes.
 */
#include "DRComposerViewController.h"

#include "ComposerServiceClient.h"
#include "LocationManager.h"

#include <QPlainTextEdit>

DRComposerViewController::DRComposerViewController(QWidget *parent)
    : ComposerScreen(parent)
{
}

void DRComposerViewController::viewDidLoad()
{
    ComposerScreen::viewDidLoad();
    const QString draft = restoredDraft();
    if (!draft.isEmpty()) {
        tweetView()->setPlainText(tweetView()->toPlainText() + draft);
        tweetView()->moveCursor(QTextCursor::End);
        textViewDidChange();
    }
}

void DRComposerViewController::prepareTo(const QString &screenName)
{
    makeEngine();
    m_toUsername = screenName;
    setTitle(tr("To: %1").arg(screenName));
    trackDraft();
}

void DRComposerViewController::startup()
{
    tweetView()->setFocus();
}

void DRComposerViewController::sendNow()
{
    // An empty identifier means no request was formed, so it fails like a refused one.
    if (m_engine->sendDirectMessage(m_finalString, m_toUsername).isEmpty())
        requestFailed(QString(), ServiceError{QStringLiteral("Quillpost"), 0, {}});
}

void DRComposerViewController::postSucceeded()
{
    clearDraft();
    tweetView()->clear();
    finishSend();
}

LocationManager *DRComposerViewController::locationManagerForMapLink()
{
    // A new manager for every request.
    setLocationManager(new LocationManager(this));
    return m_locationManager;
}

void DRComposerViewController::positionArrived(const QGeoCoordinate &position)
{
    if (mapLinkAdded())
        return;
    m_locationManager->stopUpdatingLocation();
    addMapLink(position);
}
