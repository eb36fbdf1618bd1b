/*
 * Runs the near-by map screen. viewDidLoad builds the widgets and calls prepare(), which makes the
 * picture cache, the author set, three quickNear workers and the hand-over queue, then starts the
 * location source. The first position centres the map and starts the three searches and a
 * repeating timer. Each tick queues the pins of each worker that has any, and handOver() adds them
 * to the map on this object's thread. A map move holds the workers and drops the timer; the end of
 * the move searches again and restarts it.
 */
#include "NearViewController.h"

#include "ActivitySpinner.h"
#include "LocationText.h"
#include "LoggingCategories.h"
#include "MapView.h"
#include "MyAnno.h"
#include "NavigationController.h"
#include "NearAuthors.h"
#include "NearListViewController.h"
#include "NearLocationSource.h"
#include "NetworkActivityIndicator.h"
#include "ProfileImageCache.h"
#include "SegmentedControl.h"
#include "TimerSource.h"
#include "quickNear.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QTimer>

#include <algorithm>

namespace {

// Passed both to the dequeue and to new pin views, so the map hands back only views this screen
// made.
const QString kPinIdentifier = QStringLiteral("MyIdentifier");
constexpr qreal kToolBarStartOpacity = 0.55;

// An optional pause, then an animation from the effect's current opacity to `to`; the group
// deletes itself when stopped.
void fade(QGraphicsOpacityEffect *effect, qreal to, int durationMs, int delayMs = 0)
{
    auto *group = new QSequentialAnimationGroup(effect);
    if (delayMs > 0)
        group->addPause(delayMs);
    auto *animation = new QPropertyAnimation(effect, "opacity");
    animation->setDuration(durationMs);
    animation->setEndValue(to);
    group->addAnimation(animation);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

// NearLocationSource::create() gives null when no factory is installed; each use of the location
// source in this class checks for that.
NearViewController::NearViewController(QWidget *parent)
    : NearViewController(TimerSource::system(), NearLocationSource::create(), parent)
{
}

NearViewController::NearViewController(
    TimerSource &timers, std::unique_ptr<NearLocationSource> location, QWidget *parent)
    : ViewController(parent)
    , m_timers(timers)
    , m_myLocationManager(std::move(location))
{
    // The picture map, the workers that share it and the hand-over queue
    // are made by prepare().
}

NearViewController::~NearViewController()
{
    // The hand-over waits for this thread: end it before anything else.
    if (m_annoQueue)
        m_annoQueue->shutDown();
    // The timer goes before the workers: its tick calls done(), which uses all three.
    m_timer.reset();
    m_one.reset();
    m_two.reset();
    m_three.reset();
    setNetworkBusy(false);
}

void NearViewController::viewDidLoad()
{
    m_myMapView = new MapView(this);
    m_myMapView->setGeometry(rect());

    m_toolBar = new QWidget(this);
    m_toolBar->setObjectName(QStringLiteral("nearToolBar"));
    m_toolBar->setAttribute(Qt::WA_StyledBackground);
    m_toolBar->setStyleSheet(QStringLiteral("#nearToolBar { background: rgba(24, 28, 34, 235); }"));
    auto *bar = new QHBoxLayout(m_toolBar);
    bar->setContentsMargins(8, 6, 8, 6);
    m_mapKind = new SegmentedControl({tr("Standard"), tr("Satelite"), tr("Hybrid")}, m_toolBar);
    m_mapKind->setSelectedSegmentIndex(0);
    connect(m_mapKind, &SegmentedControl::valueChanged, this, &NearViewController::mapKindChanged);
    bar->addWidget(m_mapKind);
    bar->addStretch(1);
    m_listShowButton = new QPushButton(tr("As List"), m_toolBar);
    m_listShowButton->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgba(255,255,255,40); border: 1px solid rgba(255,255,255,120);"
        " border-radius: 5px; padding: 4px 12px; }"));
    connect(m_listShowButton, &QPushButton::clicked, this, &NearViewController::showNearListView);
    bar->addWidget(m_listShowButton);
    m_toolBarOpacity = new QGraphicsOpacityEffect(m_toolBar);
    m_toolBarOpacity->setOpacity(kToolBarStartOpacity);
    m_toolBar->setGraphicsEffect(m_toolBarOpacity);

    m_indicator = new ActivitySpinner(this);
    m_indicator->setColor(QColor(0x33, 0x3a, 0x44));
    // didAddAnnotationViews() later reads this effect back with static_cast, so the spinner's
    // effect must stay a QGraphicsOpacityEffect.
    m_indicator->setGraphicsEffect(new QGraphicsOpacityEffect(m_indicator));
    m_indicator->startAnimating();
    layoutOverlays();

    m_loaded = false;
    // Connected before prepare() starts the updates, so a position reported as soon as they start
    // still reaches this screen.
    if (m_myLocationManager) {
        m_myLocationManager->setDistanceFilter(kDistanceFilterMetres);
        connect(m_myLocationManager.get(), &NearLocationSource::didUpdateToLocation, this,
            &NearViewController::didUpdateToLocation);
        connect(m_myLocationManager.get(), &NearLocationSource::failed, this, &NearViewController::locationFailed);
    }
    prepare();
}

// done(), didUpdateToLocation() and the map callbacks use the workers and the queue unchecked, so
// this must run first.
void NearViewController::prepare()
{
    m_profileImagesDic = std::make_shared<ProfileImageCache>();
    m_authors = std::make_shared<NearAuthors>(m_profileImagesDic);
    // The workers share the screen's picture map.
    m_one = std::make_unique<quickNear>(this, m_timers);
    m_two = std::make_unique<quickNear>(this, m_timers);
    m_three = std::make_unique<quickNear>(this, m_timers);
    m_annoQueue = std::make_unique<OperationQueue>();
    if (m_myLocationManager)
        m_myLocationManager->startUpdatingLocation();
}

void NearViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutOverlays();
}

void NearViewController::layoutOverlays()
{
    // Resize events can come before viewDidLoad(); the map stands for the tool bar and spinner
    // made with it.
    if (!m_myMapView)
        return;
    m_myMapView->setGeometry(rect());
    m_toolBar->setGeometry(0, height() - kToolBarHeight, width(), kToolBarHeight);
    m_myMapView->setOverlayInsets(QMargins(0, 0, 0, m_toolBar->isHidden() ? 0 : kToolBarHeight));
    const QSize spinner = m_indicator->sizeHint();
    m_indicator->setGeometry(
        QRect(QPoint((width() - spinner.width()) / 2, (height() - spinner.height()) / 2), spinner));
    if (m_note) {
        // At most 320 wide with 20 on each side: a 300-wide screen gives 260, an 800-wide one
        // gives 320.
        const int noteWidth = std::min(width() - 40, 320);
        m_note->setFixedWidth(noteWidth);
        m_note->adjustSize();
        m_note->move((width() - noteWidth) / 2, (height() - m_note->height()) / 2);
        m_note->raise();
    }
    m_toolBar->raise();
    m_indicator->raise();
}

void NearViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    for (quickNear *worker : workers())
        worker->unhold();
}

void NearViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    for (quickNear *worker : workers())
        worker->hold();
    // The spinner in the window says "this screen is busy"; not after it has gone.
    setNetworkBusy(false);
}

void NearViewController::didUpdateToLocation(const MapCoordinate &location, const MapCoordinate &)
{
    if (m_loaded) {
        // A later fix only moves the nearest search.
        m_geo1 = LocationText::searchArea(location.latitude, location.longitude, kMiles[0]);
        m_one->setGeo(m_geo1);
        m_one->goGetIt();
        return;
    }
    // First fix: the coordinates are narrowed to float, updates stop, and m_loaded is set only at
    // the end.
    m_latitude = float(location.latitude);
    m_longitude = float(location.longitude);
    if (m_myLocationManager)
        m_myLocationManager->stopUpdatingLocation();

    m_myMapView->setRegion({location, {kRegionSpanDegrees, kRegionSpanDegrees}}, true);
    m_myMapView->setDelegate(this);
    m_myMapView->setShowsUserLocation(false);
    m_myMapView->setGeometry(rect());
    m_myMapView->setCenterCoordinate(location, true);

    searchAround(m_latitude, m_longitude);
    startTimerIfNone();
    m_loaded = true;
}

void NearViewController::locationFailed(const QString &reason)
{
    // After the first fix the map already has a centre and searches, so a later failure changes
    // nothing.
    if (m_loaded)
        return;
    // Without a position there is nothing to search around: say so instead
    // of turning the wheel for ever.
    m_indicator->stopAnimating();
    m_indicator->hide();
    if (!m_note) {
        m_note = new QLabel(this);
        m_note->setWordWrap(true);
        m_note->setAlignment(Qt::AlignCenter);
        m_note->setStyleSheet(QStringLiteral("color: white; background: rgba(20, 24, 30, 210); padding: 10px;"
                                             " border-radius: 6px;"));
    }
    m_note->setText(tr("No tweets near you can be shown: %1").arg(reason));
    layoutOverlays();
    m_note->show();
}

// Same centre, with radii of 2, 3 and 5 miles from kMiles; the strings back geo1() to geo3().
void NearViewController::searchAround(float latitude, float longitude)
{
    m_geo1 = LocationText::searchArea(latitude, longitude, kMiles[0]);
    m_geo2 = LocationText::searchArea(latitude, longitude, kMiles[1]);
    m_geo3 = LocationText::searchArea(latitude, longitude, kMiles[2]);
    m_one->setGeo(m_geo1);
    m_one->goGetIt();
    m_two->setGeo(m_geo2);
    m_two->goGetIt();
    m_three->setGeo(m_geo3);
    m_three->goGetIt();
}

void NearViewController::startTimerIfNone()
{
    // Only one repeating 2000 ms timer at a time; regionWillChangeAnimated() drops it so that the
    // next search makes a new one.
    if (!m_timer)
        m_timer = m_timers.schedule(kDoneIntervalMs, true, [this] { done(); });
}

bool NearViewController::hasTimer() const
{
    return m_timer != nullptr;
}

void NearViewController::done()
{
    // Each tick lifts any hold on the three workers and the hand-over queue before queuing.
    m_one->unhold();
    m_two->unhold();
    m_three->unhold();
    m_annoQueue->setSuspended(false);
    for (quickNear *worker : {m_one.get(), m_two.get(), m_three.get()}) {
        if (!worker->hasAnnos())
            continue;
        // Example: the queue is empty and worker one has pins, so the fade starts; if that batch
        // is still queued when worker two is checked, the count is 1 and no fade starts.
        const bool idleBefore = m_annoQueue->operationCount() == 0;
        // The whole list every time; the map shows each pin once.
        const QList<std::shared_ptr<MyAnno>> batch = worker->annos();
        // The batch copies the list but shares its pins; the queued operation reaches handOver()
        // only through runOnContextThreadAndWait on this object's thread.
        m_annoQueue->addOperation(
            [this, batch] { m_annoQueue->runOnContextThreadAndWait(this, [this, batch] { handOver(batch); }); });
        if (idleBefore && m_toolBar && !m_toolBar->isHidden() && m_toolBarOpacity->opacity() < 1.0)
            fade(m_toolBarOpacity, 1.0, kFadeMs);
    }
}

void NearViewController::handOver(const QList<std::shared_ptr<MyAnno>> &batch)
{
    // Each MyAnno pointer is converted to a MapAnnotation pointer, sharing ownership with the
    // worker's list.
    QList<std::shared_ptr<MapAnnotation>> annotations;
    annotations.reserve(batch.size());
    for (const auto &anno : batch)
        annotations.append(anno);
    m_myMapView->addAnnotations(annotations);
}

void NearViewController::mapKindChanged()
{
    switch (m_mapKind->selectedSegmentIndex()) {
    case 0:
        m_myMapView->setMapType(MapType::Standard);
        break;
    case 1:
        m_myMapView->setMapType(MapType::Satellite);
        break;
    case 2:
        m_myMapView->setMapType(MapType::Hybrid);
        break;
    default:
        break;
    }
}

QList<quickNear *> NearViewController::workers() const
{
    if (!m_one)
        return {};
    return {m_one.get(), m_two.get(), m_three.get()};
}

QVariantList NearViewController::allResults() const
{
    QVariantList all;
    for (const quickNear *worker : workers())
        all += worker->receivedSearch();
    return all;
}

void NearViewController::showNearListView()
{
    // A new list on each tap, with a copy of the current results and the shared picture cache;
    // without a navigation controller it only becomes a child of this screen.
    auto *list = new NearListViewController(m_profileImagesDic, allResults());
    list->setTitle(tr("Near By"));
    m_nearListViewController = list;
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(list, true);
    else
        list->setParent(this);
}

// --- Map callbacks ------------------------------------------------------------

std::unique_ptr<MapAnnotationView> NearViewController::viewForAnnotation(
    MapView *mapView, const std::shared_ptr<MapAnnotation> &annotation)
{
    // A dequeued view is rebound to this annotation; otherwise a new one is made with the same
    // identifier.
    std::unique_ptr<MapAnnotationView> view = mapView->dequeueReusableAnnotationViewWithIdentifier(kPinIdentifier);
    if (view)
        view->setAnnotation(annotation);
    else
        view = std::make_unique<MapAnnotationView>(annotation, kPinIdentifier);
    view->fadeIn(kPinFadeMs);
    // The title serves as the author key, as in calloutAccessoryControlTapped(); with no cached
    // picture the pin image stays null.
    const QImage picture = m_profileImagesDic->image(annotation->title());
    QPixmap pin;
    if (!picture.isNull())
        pin = QPixmap::fromImage(
            picture.scaled(QSize(kPinSize, kPinSize), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    view->setImage(pin);
    view->setCanShowCallout(true);
    view->setRightCalloutAccessory(MapAnnotationView::CalloutAccessory::DetailDisclosure);
    view->setLeftCalloutImage(pin);
    return view;
}

void NearViewController::regionWillChangeAnimated(MapView *, bool)
{
    // Cancels queued hand-overs, holds the workers and the queue and drops the timer, so no tick
    // resumes them until regionDidChangeAnimated() restarts it.
    m_annoQueue->cancelAllOperations();
    m_one->hold();
    m_two->hold();
    m_three->hold();
    m_annoQueue->setSuspended(true);
    m_timer.reset();
}

void NearViewController::regionDidChangeAnimated(MapView *mapView, bool)
{
    const MapCoordinate center = mapView->centerCoordinate();
    m_latitude = float(center.latitude);
    m_longitude = float(center.longitude);
    // All three searches move to the new centre; network busy stays on until annotation views are
    // added or the screen disappears.
    searchAround(m_latitude, m_longitude);
    startTimerIfNone();
    setNetworkBusy(true);
}

void NearViewController::didAddAnnotationViews(MapView *, const QList<MapAnnotationView *> &)
{
    // Fades once: after 5000 ms the spinner fades over 1000 ms and is hidden at 6000 ms; the flag
    // stops a second fade.
    if (m_indicator && m_indicator->isVisible() && !m_indicatorFading) {
        m_indicatorFading = true;
        auto *effect = static_cast<QGraphicsOpacityEffect *>(m_indicator->graphicsEffect());
        fade(effect, 0.0, kFadeMs, kIndicatorDelayMs);
        QPointer<ActivitySpinner> spinner = m_indicator;
        QTimer::singleShot(kIndicatorDelayMs + kFadeMs, m_indicator, [spinner] {
            if (spinner) {
                spinner->stopAnimating();
                spinner->hide();
            }
        });
    }
    setNetworkBusy(false);
}

void NearViewController::calloutAccessoryControlTapped(
    MapView *, MapAnnotationView *view, MapAnnotationView::CalloutAccessory)
{
    if (!view || !view->annotation())
        return;
    // The profile screen gets a record holding only from_user, taken from the pin's title.
    const QVariantMap record{{QStringLiteral("from_user"), view->annotation()->title()}};
    ScreenRouter::open(
        ScreenRouter::shared().profile, tr("The profile"), this, QStringLiteral("search"), record, m_profileImagesDic);
}

void NearViewController::setNetworkBusy(bool busy)
{
    // Acts only on a change, so the shared indicator gets one hide for each show this screen made.
    if (busy == m_networkBusy)
        return;
    m_networkBusy = busy;
    if (busy)
        NetworkActivityIndicator::shared().show();
    else
        NetworkActivityIndicator::shared().hide();
}
