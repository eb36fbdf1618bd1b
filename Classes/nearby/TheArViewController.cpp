/*
 * Shows the authors near the user over the camera picture. viewDidLoad starts the location source,
 * and the first fix fixes the centre, sets a 2-mile search area and starts the search worker. Five
 * seconds later done() hands every place found so far to the overlay through a queue. The overlay
 * is built and centred on the first fix when the first batch lands. A repeating 2-second timer
 * then hands over again whenever the worker has found more places than the overlay holds.
 */
#include "TheArViewController.h"

#include "ArNear.h"
#include "LocationText.h"
#include "NearAuthors.h"
#include "NearLocationSource.h"
#include "ProfileImageCache.h"
#include "QuillpostResources.h"
#include "TimerSource.h"

#include <QLabel>
#include <QPixmap>

#include <cmath>

namespace {

const QString kMarkerPicture = QStringLiteral(":/images/location.png");

} // namespace

TheArViewController::TheArViewController(QWidget *parent)
    : TheArViewController(TimerSource::system(), NearLocationSource::create(), parent)
{
}

TheArViewController::TheArViewController(
    TimerSource &timers, std::unique_ptr<NearLocationSource> location, QWidget *parent)
    : ViewController(parent)
    , m_timers(timers)
    , m_myLocationManager(std::move(location))
{
}

// Queued hand-overs capture this, so the queue is shut down before the timers and the worker go.
TheArViewController::~TheArViewController()
{
    if (m_annoQueue)
        m_annoQueue->shutDown();
    m_timer.reset();
    m_followUp.reset();
    m_one.reset();
}

void TheArViewController::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(0x1d, 0x21, 0x26));
    setPalette(dark);
    m_status = new QLabel(this);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setStyleSheet(QStringLiteral("color: #c8ccd2;"));
    m_status->setText(tr("Waiting for your position…"));
    // Inset 16 px on each side so wrapped text keeps off the edges; resizeEvent repeats it.
    m_status->setGeometry(rect().adjusted(16, 0, -16, 0));

    m_loaded = false;
    // Without a location source no fix ever comes, and the label keeps saying it is waiting.
    if (m_myLocationManager) {
        m_myLocationManager->setDistanceFilter(kDistanceFilterMetres);
        connect(m_myLocationManager.get(), &NearLocationSource::didUpdateToLocation, this,
            &TheArViewController::didUpdateToLocation);
        connect(m_myLocationManager.get(), &NearLocationSource::failed, this, [this](const QString &reason) {
            // Failures after the first fix are ignored, since the search is already under way.
            if (!m_loaded)
                m_status->setText(tr("No tweets near you can be shown: %1").arg(reason));
        });
    }
    // Runs after the connections are made, because prepare() starts the updates that fire
    // didUpdateToLocation.
    prepare();
}

void TheArViewController::prepare()
{
    m_profileImagesDic = std::make_shared<ProfileImageCache>();
    m_authors = std::make_shared<NearAuthors>(m_profileImagesDic);
    m_one = std::make_unique<ArNear>(this, m_timers);
    m_annoQueue = std::make_unique<OperationQueue>();
    if (m_myLocationManager)
        m_myLocationManager->startUpdatingLocation();
}

void TheArViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    if (m_status)
        m_status->setGeometry(rect().adjusted(16, 0, -16, 0));
    if (m_vc)
        m_vc->setGeometry(rect());
}

void TheArViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Lets the worker go on searching while the screen is visible; viewWillDisappear holds it
    // again.
    if (m_one)
        m_one->unhold();
}

void TheArViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_one)
        m_one->hold();
}

void TheArViewController::didUpdateToLocation(const MapCoordinate &location, const MapCoordinate &)
{
    // Only the first fix sets the centre and stops further updates; a fix that is already on its
    // way still refreshes the search area below.
    if (!m_loaded) {
        m_latitude = float(location.latitude);
        m_longitude = float(location.longitude);
        if (m_myLocationManager)
            m_myLocationManager->stopUpdatingLocation();
    }
    // The area is kMiles (2) around this fix, and the worker searches again with it on every call.
    m_geo1 = LocationText::searchArea(location.latitude, location.longitude, kMiles);
    m_one->setGeo(m_geo1);
    m_one->goGetIt();
    if (m_loaded)
        return;
    // The hand-over timer runs once (not repeating), 5000 ms after the first fix.
    if (!m_timer)
        m_timer = m_timers.schedule(kHandOverDelayMs, false, [this] { done(); });
    m_loaded = true;
    if (m_status)
        m_status->setText(tr("Looking for tweets near you…"));
}

void TheArViewController::done()
{
    // Also resumes the hand-over queue, in case the screen was hidden and shown meanwhile.
    m_one->unhold();
    m_annoQueue->setSuspended(false);
    m_handedOver = true;
    handOver();
    // Places found later follow every 2 seconds, as on the map.
    if (!m_followUp)
        m_followUp = m_timers.schedule(kFollowUpIntervalMs, true, [this] { followUp(); });
}

void TheArViewController::followUp()
{
    // For example, 7 places found against 5 on the overlay triggers a hand-over; with no overlay
    // yet the count is 0, so any place triggers one.
    const int found = int(m_one->annos().size());
    if (found > (m_vc ? m_vc->coordinateCount() : 0))
        handOver();
}

void TheArViewController::handOver()
{
    // One hand-over waiting at a time: it takes the whole list when it runs.
    if (!m_one->hasAnnos() || m_annoQueue->pendingOperationCount() > 0)
        return;
    // The operation reads the list when it runs, not when it is queued. It then waits until
    // annotationsAdded has run on the screen's thread, so the operation stays pending until the
    // overlay has the batch.
    m_annoQueue->addOperation([this] {
        const QList<std::shared_ptr<ArCoordinate>> batch = m_one->annos();
        m_annoQueue->runOnContextThreadAndWait(this, [this, batch] { annotationsAdded(batch); });
    });
}

void TheArViewController::annotationsAdded(const QList<std::shared_ptr<ArCoordinate>> &batch)
{
    if (m_vc) {
        // Later places join the overlay; those it has are not added again.
        m_vc->addCoordinates(batch);
        return;
    }
    // The first batch builds the overlay. Views are scaled down with distance to no less than half
    // size and turned with perspective, and this screen is the delegate that supplies each view.
    m_vc = new ArOverlay(this);
    m_vc->setDebugMode(true);
    m_vc->setDelegate(this);
    m_vc->setScaleViewsBasedOnDistance(true);
    m_vc->setMinimumScaleFactor(kMinimumScaleFactor);
    m_vc->setRotateViewsBasedOnPerspective(true);
    m_vc->addCoordinates(batch);
    // The centre is the first fix, stored as floats, not any later fix.
    m_vc->setCenterLocation({m_latitude, m_longitude});
    m_vc->startListening();
    m_vc->setGeometry(rect());
    m_vc->show();
    m_vc->raise();
    m_vc->setFocus();
}

QWidget *TheArViewController::viewForCoordinate(const ArCoordinate &coordinate)
{
    auto *view = new QWidget;
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->resize(kViewWidth, kViewHeight);

    auto *label = new QLabel(coordinate.title(), view);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white; background-color: rgba(77, 77, 77, 204);"));
    label->adjustSize();
    const int width = label->width();
    // Centres the title at the top with 4 px of padding on each side. For example, a 60 px label
    // gives x = 75 - 30 - 4 = 41 and width 68.
    label->setGeometry(kViewWidth / 2 - width / 2 - 4, 0, width + 8, label->height() + 8);

    auto *marker = new QLabel(view);
    const QPixmap picture = QuillpostResources::picture(kMarkerPicture);
    marker->setPixmap(picture);
    // The device-independent size keeps the marker in logical pixels on high-DPI screens. For
    // example, a 32×32 marker lands at (59, 34) in the 150×100 view.
    const QSize size = picture.deviceIndependentSize().toSize();
    marker->setGeometry(int(std::floor(kViewWidth / 2.0 - size.width() / 2.0)),
        int(std::floor(kViewHeight / 2.0 - size.height() / 2.0)), size.width(), size.height());
    return view;
}
