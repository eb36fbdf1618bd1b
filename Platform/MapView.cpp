/*
 * Implements the map widget: a MapTileLoader supplies the tiles, annotation views are drawn on
 * top, and one callout is shown for the selection. The user pans by dragging and with the arrow
 * keys, and zooms with the wheel, double-clicks and the plus and minus keys. The view's position
 * is a centre in world pixels at an integer zoom. Every move passes through setCenterWorld(),
 * which wraps and clamps that centre, creates or recycles annotation views near the visible area,
 * moves the callout and repaints. Each annotation's Entry caches its world pixel at the current
 * zoom, so every zoom change reprojects the entries before setting the centre. beginChange() and
 * endChange() bracket each change so the delegate hears one will/did pair. A region given to
 * setRegion() is refitted on each resize until something else moves the map.
 */
#include "MapView.h"

#include "AppConfig.h"
#include "AppPaths.h"
#include "MapAnnotation.h"
#include "MapCalloutView.h"
#include "MapProjection.h"
#include "MapViewDelegate.h"
#include "ViewController.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

const QColor kBackground(0xe9, 0xe6, 0xdf);
const QColor kPlaceholderLine(0xd8, 0xd4, 0xcb);
// Manhattan distance in pixels a press must travel before it becomes a drag; a release short of it
// counts as a tap, which selects.
constexpr int kDragThreshold = 4;
// Pixels panned per arrow key press.
constexpr int kKeyStep = 64;

QString tileCacheFolder()
{
    return AppPaths::cacheDirectory() + QStringLiteral("/tiles");
}

// The plain pin of an annotation without a picture.
void paintPin(QPainter &painter, const QRect &frame)
{
    // The ellipse is inset by one pixel so the 2-pixel white outline stays within the view's
    // frame.
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(QColor(0xd6, 0x3b, 0x2f));
    painter.drawEllipse(QRectF(frame).adjusted(1, 1, -1, -1));
}

} // namespace

MapView::MapView(QWidget *parent)
    : MapView(MapTileSource::fromConfig(AppConfig::current()), tileCacheFolder(), parent)
{
}

MapView::MapView(const MapTileSource &source, const QString &tileCacheDirectory, QWidget *parent)
    : QWidget(parent)
    , m_tiles(source, tileCacheDirectory)
{
    // Strong focus lets the arrow and zoom keys reach keyPressEvent. The opaque-paint flag is used
    // because paintTiles fills the whole painted area first.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::OpenHandCursor);
    m_centerWorld = MapProjection::worldPixel({0, 0}, m_zoom);
    // Tiles that arrive for another zoom are cached but cause no repaint.
    connect(&m_tiles, &MapTileLoader::tileLoaded, this, [this](const MapTileKey &key) {
        if (key.zoom == m_zoom)
            update();
    });
    // The wheel brackets a burst of notches with one beginChange(). This timer ends the change
    // once the wheel has rested for kWheelRestMs.
    m_wheelRest.setSingleShot(true);
    m_wheelRest.setInterval(kWheelRestMs);
    connect(&m_wheelRest, &QTimer::timeout, this, [this] { endChange(false); });
    // Repaints about sixty times a second while any view fades. When none does, it stops after one
    // last repaint, so the final opaque frame is drawn.
    m_fadeTimer.setInterval(16);
    connect(&m_fadeTimer, &QTimer::timeout, this, [this] {
        const bool fading = std::any_of(m_entries.begin(), m_entries.end(),
            [](const std::unique_ptr<Entry> &e) { return e->view && e->view->isFading(); });
        if (!fading)
            m_fadeTimer.stop();
        update();
    });
}

MapView::~MapView()
{
    // Disconnects and deletes any running glide before the widget is torn down.
    stopAnimation();
}

// --- Region -----------------------------------------------------------------

MapCoordinateRegion MapView::region() const
{
    // The span comes from the current zoom and the widget's size, so it changes with a resize even
    // when the centre stays.
    const MapCoordinate center = centerCoordinate();
    return {center, MapProjection::spanAt(center, m_zoom, size())};
}

void MapView::setRegion(const MapCoordinateRegion &region, bool animated)
{
    // Remembered so a resize can refit it. A change of zoom always jumps without animation and
    // reports unanimated, because only a move at the same zoom glides.
    m_fittedRegion = region;
    const int zoom = MapProjection::zoomToFit(region.span, region.center.latitude, size(), kMinZoom, kMaxZoom);
    if (zoom != m_zoom) {
        // A new zoom is a jump; only a move at the same zoom glides.
        beginChange(false);
        stopAnimation();
        m_zoom = zoom;
        reprojectAnnotations();
        setCenterWorld(MapProjection::worldPixel(region.center, m_zoom));
        endChange(false);
        return;
    }
    setCenterCoordinate(region.center, animated);
    // Restored because setCenterCoordinate() cleared it.
    m_fittedRegion = region;
}

MapCoordinate MapView::centerCoordinate() const
{
    return MapProjection::coordinate(m_centerWorld, m_zoom);
}

void MapView::setCenterCoordinate(const MapCoordinate &center, bool animated)
{
    // A centre set explicitly ends any fitted region, so a later resize does not undo it.
    m_fittedRegion.reset();
    const QPointF target = MapProjection::worldPixel(center, m_zoom);
    // Far moves jump: gliding over them would fetch every tile on the way.
    const QPointF way = target - m_centerWorld;
    // A glide is used only within twice the widget's larger side, e.g. 1600 world pixels for an
    // 800x600 map, and only while the widget is visible and animations are on.
    const bool near = std::hypot(way.x(), way.y()) <= 2.0 * std::max(width(), height());
    if (animated && near && ViewController::animationsEnabled() && isVisible()) {
        animateCenterTo(target);
        return;
    }
    beginChange(false);
    stopAnimation();
    setCenterWorld(target);
    endChange(false);
}

void MapView::setZoomLevel(int zoom)
{
    // Clamped to the supported zooms; the widget's centre stays on the same point.
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == m_zoom)
        return;
    beginChange(false);
    changeZoom(zoom, rect().center());
    endChange(false);
}

void MapView::beginChange(bool animated)
{
    // The flag makes nested begins report once: a glide that replaces a glide, or several wheel
    // notches, sends one willChange. endChange() without a begin sends nothing.
    if (m_changing)
        return;
    m_changing = true;
    if (m_delegate)
        m_delegate->regionWillChangeAnimated(this, animated);
}

void MapView::endChange(bool animated)
{
    if (!m_changing)
        return;
    m_changing = false;
    if (m_delegate)
        m_delegate->regionDidChangeAnimated(this, animated);
}

void MapView::stopAnimation()
{
    // Disconnecting first keeps stop() from running the finished handler, which would set the old
    // target and report didChange.
    if (m_animation) {
        m_animation->disconnect(this);
        m_animation->stop();
        delete m_animation;
    }
}

void MapView::animateCenterTo(const QPointF &world)
{
    // The glide reports as animated. The finished handler sets the exact target, in case the last
    // value fell short, and then closes the change.
    beginChange(true);
    stopAnimation();
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(m_centerWorld);
    animation->setEndValue(world);
    animation->setDuration(kAnimationMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setCenterWorld(value.toPointF()); });
    connect(animation, &QVariantAnimation::finished, this, [this, animation, world] {
        setCenterWorld(world);
        animation->deleteLater();
        endChange(true);
    });
    m_animation = animation;
    animation->start();
}

void MapView::setCenterWorld(const QPointF &world)
{
    // Example at zoom 1 (512 pixels wide): x = -10 wraps to 502, while y is held in 0..512. The
    // view, callout and paint updates follow every move, which keeps them in step with the centre.
    const double size = MapProjection::worldSize(m_zoom);
    // The world repeats to the east and west; north and south it ends.
    double x = std::fmod(world.x(), size);
    if (x < 0)
        x += size;
    m_centerWorld = QPointF(x, std::clamp(world.y(), 0.0, size));
    updateAnnotationViews();
    placeCallout();
    update();
}

void MapView::panBy(const QPointF &delta)
{
    // The centre moves against the delta, so the map content moves with it: a delta of (+64, 0)
    // shows what lies to the west.
    setCenterWorld(m_centerWorld - delta);
}

// Clamped, so a zoom past either end does nothing.
void MapView::changeZoom(int zoom, const QPointF &anchor)
{
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == m_zoom)
        return;
    stopAnimation();
    // The point under the anchor stays where it is.
    const QPointF anchorWorld = topLeftWorld() + anchor;
    const double scale = std::ldexp(1.0, zoom - m_zoom);
    // The anchor's world point is scaled by 2^(new - old), and the centre is placed so that point
    // stays under the anchor. Example: 800x600 widget, top-left (1000, 1000), anchor (600, 300),
    // zoom +1: the point (1600, 1300) becomes (3200, 2600), and the new centre is (3000, 2600).
    const QPointF newCenter = anchorWorld * scale - (anchor - QPointF(width() / 2.0, height() / 2.0));
    m_zoom = zoom;
    // Must come before setCenterWorld(), which places the views from these world pixels.
    reprojectAnnotations();
    setCenterWorld(newCenter);
}

void MapView::reprojectAnnotations()
{
    // Each entry caches its world pixel at m_zoom; this is recomputed on every zoom change.
    for (auto &entry : m_entries)
        entry->world = MapProjection::worldPixel(entry->annotation->coordinate(), m_zoom);
}

QPointF MapView::topLeftWorld() const
{
    // Can lie outside the world, e.g. negative near the west edge.
    return m_centerWorld - QPointF(width() / 2.0, height() / 2.0);
}

QPointF MapView::convertCoordinateToPoint(const MapCoordinate &coordinate) const
{
    // Widget coordinates relative to the current top-left at the current zoom, with no wrapping.
    return MapProjection::worldPixel(coordinate, m_zoom) - topLeftWorld();
}

MapCoordinate MapView::convertPointToCoordinate(const QPointF &point) const
{
    return MapProjection::coordinate(topLeftWorld() + point, m_zoom);
}

void MapView::refitRegion()
{
    if (!m_fittedRegion)
        return;
    const MapCoordinateRegion region = *m_fittedRegion;
    // Sets the zoom and centre directly, without notifications or animation. resizeEvent updates
    // the views and the callout right after.
    m_zoom = MapProjection::zoomToFit(region.span, region.center.latitude, size(), kMinZoom, kMaxZoom);
    reprojectAnnotations();
    m_centerWorld = MapProjection::worldPixel(region.center, m_zoom);
}

// --- Map types ----------------------------------------------------------------

void MapView::setMapType(MapType type)
{
    // An unavailable type is still accepted: tileType() falls back to standard tiles while
    // unavailableNote() explains why.
    if (type == m_mapType)
        return;
    m_mapType = type;
    update();
}

MapType MapView::tileType() const
{
    // Example: Satellite without a usable template shows Standard tiles.
    return isMapTypeAvailable(m_mapType) ? m_mapType : MapType::Standard;
}

QString MapView::unavailableNote() const
{
    if (isMapTypeAvailable(m_mapType))
        return {};
    switch (m_mapType) {
    case MapType::Satellite:
        return tr("Satellite maps are not available: no satellite tile address is configured.");
    case MapType::Hybrid:
        return tr("Hybrid maps are not available: no hybrid tile address is configured.");
    case MapType::Standard:
        break;
    }
    // Reached only when the standard type itself has no template.
    return tr("Maps are not available: no tile address is configured.");
}

void MapView::setOverlayInsets(const QMargins &insets)
{
    // The top inset pushes the note down and the bottom inset lifts the attribution, so overlays
    // do not cover them.
    m_overlayInsets = insets;
    update();
}

// --- Annotations --------------------------------------------------------------

void MapView::addAnnotations(const QList<std::shared_ptr<MapAnnotation>> &annotations)
{
    bool added = false;
    for (const auto &annotation : annotations) {
        // Null and already-present annotations are skipped; presence is by object identity, so
        // adding one twice shows it once.
        if (!annotation || m_byAnnotation.contains(annotation.get()))
            continue;
        auto entry = std::make_unique<Entry>();
        entry->annotation = annotation;
        entry->world = MapProjection::worldPixel(annotation->coordinate(), m_zoom);
        // m_entries owns each Entry, and m_byAnnotation indexes the same Entry by its annotation's
        // address. No view is made here; updateAnnotationViews() makes views only for entries near
        // the visible area.
        m_byAnnotation.insert(annotation.get(), entry.get());
        m_entries.push_back(std::move(entry));
        added = true;
    }
    if (added) {
        updateAnnotationViews();
        update();
    }
}

void MapView::addAnnotation(const std::shared_ptr<MapAnnotation> &annotation)
{
    addAnnotations({annotation});
}

void MapView::removeAnnotations(const QList<std::shared_ptr<MapAnnotation>> &annotations)
{
    for (const auto &annotation : annotations) {
        // take() removes the index entry first, so a second copy of the same annotation in the
        // list is skipped.
        Entry *entry = m_byAnnotation.take(annotation.get());
        if (!entry)
            continue;
        // Deselects before the view is recycled and the entry destroyed, because m_selected points
        // at this entry.
        if (entry == m_selected)
            deselectAnnotation();
        if (entry->view)
            recycleView(std::move(entry->view));
        // Destroys the Entry last, after its pointer has been used.
        std::erase_if(m_entries, [entry](const std::unique_ptr<Entry> &e) { return e.get() == entry; });
    }
    update();
}

QList<std::shared_ptr<MapAnnotation>> MapView::annotations() const
{
    QList<std::shared_ptr<MapAnnotation>> all;
    all.reserve(qsizetype(m_entries.size()));
    for (const auto &entry : m_entries)
        all.append(entry->annotation);
    return all;
}

std::unique_ptr<MapAnnotationView> MapView::dequeueReusableAnnotationViewWithIdentifier(const QString &identifier)
{
    auto pool = m_reusePool.find(identifier);
    // Returns null when this identifier has nothing pooled. Otherwise the most recently recycled
    // view is reused and reset by prepareForReuse().
    if (pool == m_reusePool.end() || pool->second.empty())
        return nullptr;
    std::unique_ptr<MapAnnotationView> view = std::move(pool->second.back());
    pool->second.pop_back();
    view->prepareForReuse();
    return view;
}

void MapView::recycleView(std::unique_ptr<MapAnnotationView> view)
{
    // Views with an empty identifier, including the default pins made here, are not pooled and are
    // destroyed when `view` goes out of scope.
    view->setAnnotation(nullptr);
    if (!view->reuseIdentifier().isEmpty())
        m_reusePool[view->reuseIdentifier()].push_back(std::move(view));
}

MapAnnotationView *MapView::viewForAnnotation(const MapAnnotation *annotation) const
{
    const Entry *entry = m_byAnnotation.value(annotation);
    // Null for an unknown annotation and for one currently without a view.
    return entry ? entry->view.get() : nullptr;
}

QList<MapAnnotationView *> MapView::visibleAnnotationViews() const
{
    QList<MapAnnotationView *> views;
    const QRect area = rect();
    for (const auto &entry : m_entries) {
        // Only views whose frame meets the widget count, not every view kept in the margin.
        if (entry->view && entry->view->frameAt(pointOf(*entry)).intersects(area))
            views.append(entry->view.get());
    }
    return views;
}

void MapView::updateAnnotationViews()
{
    if (m_entries.empty())
        return;
    // Views are made inside `near` (the widget plus kViewMargin) and recycled only outside `far`
    // (plus twice the margin). The gap keeps an annotation at the edge from being recycled and
    // recreated at every small pan.
    const QRectF near = QRectF(rect()).adjusted(-kViewMargin, -kViewMargin, kViewMargin, kViewMargin);
    const QRectF far = near.adjusted(-kViewMargin, -kViewMargin, kViewMargin, kViewMargin);
    QList<MapAnnotationView *> added;
    // Indexes, not iterators: the delegate may add annotations meanwhile.
    // NOLINTNEXTLINE(modernize-loop-convert)
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Entry &entry = *m_entries[i];
        const QPointF point = pointOf(entry);
        if (!entry.view && near.contains(point)) {
            std::unique_ptr<MapAnnotationView> view;
            // The delegate may return null; the annotation then gets a plain pin with no reuse
            // identifier.
            if (m_delegate)
                view = m_delegate->viewForAnnotation(this, entry.annotation);
            if (!view)
                view = std::make_unique<MapAnnotationView>(entry.annotation, QString());
            // Set in every case, since a dequeued view has had its annotation cleared.
            view->setAnnotation(entry.annotation);
            // Starts the repaint timer if the delegate began a fade.
            if (view->isFading())
                m_fadeTimer.start();
            added.append(view.get());
            m_entries[i]->view = std::move(view);
        } else if (entry.view && !far.contains(point) && &entry != m_selected) {
            recycleView(std::move(entry.view));
        }
    }
    // Sent once, with all the views made in this pass.
    if (!added.isEmpty() && m_delegate)
        m_delegate->didAddAnnotationViews(this, added);
}

MapView::Entry *MapView::entryAt(const QPoint &point) const
{
    // The topmost first: views lower on the map are drawn later.
    Entry *best = nullptr;
    double bestY = -1e300;
    for (const auto &entry : m_entries) {
        if (!entry->view)
            continue;
        const QPointF at = pointOf(*entry);
        // Among views containing the point, the one lowest on screen wins, since paintEvent draws
        // it last, on top.
        if (entry->view->frameAt(at).contains(point) && at.y() >= bestY) {
            best = entry.get();
            bestY = at.y();
        }
    }
    return best;
}

void MapView::selectAnnotation(const MapAnnotation *annotation)
{
    Entry *entry = m_byAnnotation.value(annotation);
    // An unknown annotation clears the selection instead.
    if (!entry) {
        deselectAnnotation();
        return;
    }
    m_selected = entry;
    if (!entry->view) {
        // Out of sight: make its view now so the callout has something to show.
        std::unique_ptr<MapAnnotationView> view;
        if (m_delegate)
            view = m_delegate->viewForAnnotation(this, entry->annotation);
        if (!view)
            view = std::make_unique<MapAnnotationView>(entry->annotation, QString());
        view->setAnnotation(entry->annotation);
        // While selected, this view is exempt from recycling.
        entry->view = std::move(view);
    }
    showCallout(entry);
    update();
}

void MapView::deselectAnnotation()
{
    m_selected = nullptr;
    // The callout is hidden, not destroyed, and reused by the next selection.
    if (m_callout)
        m_callout->hide();
    update();
}

MapAnnotation *MapView::selectedAnnotation() const
{
    return m_selected ? m_selected->annotation.get() : nullptr;
}

MapCalloutView *MapView::calloutView() const
{
    // Null while nothing is selected or the callout is hidden, e.g. when the selected view cannot
    // show one.
    return m_selected && m_callout && !m_callout->isHidden() ? m_callout : nullptr;
}

void MapView::showCallout(Entry *entry)
{
    MapAnnotationView *view = entry->view.get();
    // A view that cannot show a callout hides any callout left from the previous selection.
    if (!view->canShowCallout()) {
        if (m_callout)
            m_callout->hide();
        return;
    }
    if (!m_callout) {
        m_callout = new MapCalloutView(this);
        // Created on first use as a child of the map. The click handler looks up the selection at
        // click time, so it acts on whatever is selected then.
        connect(m_callout, &MapCalloutView::detailButtonClicked, this, [this] {
            if (m_selected && m_selected->view && m_delegate)
                m_delegate->calloutAccessoryControlTapped(
                    this, m_selected->view.get(), MapAnnotationView::CalloutAccessory::DetailDisclosure);
        });
    }
    // Contents first, so the callout has its final size when placeCallout() positions it.
    m_callout->setContents(entry->annotation->title(), entry->annotation->subtitle(), view->leftCalloutImage(),
        view->rightCalloutAccessory() == MapAnnotationView::CalloutAccessory::DetailDisclosure);
    m_callout->show();
    m_callout->raise();
    placeCallout();
}

void MapView::placeCallout()
{
    if (!m_callout || m_callout->isHidden() || !m_selected || !m_selected->view)
        return;
    const QRect frame = m_selected->view->frameAt(pointOf(*m_selected));
    // The arrow's tip sits 2 pixels above the middle of the view's top edge.
    m_callout->pointAt(QPoint(frame.center().x(), frame.top() - 2));
}

// --- Painting -------------------------------------------------------------------

void MapView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Tiles first, then the views, then the note and the attribution on top.
    paintTiles(painter, event->rect());

    // Lower views over higher ones, as on a real map.
    std::vector<const Entry *> shown;
    shown.reserve(m_entries.size());
    const QRect area = event->rect();
    for (const auto &entry : m_entries) {
        if (entry->view && entry->view->frameAt(pointOf(*entry)).intersects(area))
            shown.push_back(entry.get());
    }
    // Sorted by world y, so views lower on the map are painted later and cover those above them.
    std::sort(shown.begin(), shown.end(), [](const Entry *a, const Entry *b) { return a->world.y() < b->world.y(); });
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Entry *entry : shown) {
        const MapAnnotationView &view = *entry->view;
        const QRect frame = view.frameAt(pointOf(*entry));
        // Applies the view's current fade.
        painter.setOpacity(view.alpha());
        if (view.image().isNull())
            paintPin(painter, frame);
        else
            painter.drawPixmap(frame, view.image());
        if (entry == m_selected) {
            painter.setPen(QPen(QColor(0x2f, 0x7c, 0xf6), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(frame).adjusted(-1.5, -1.5, 1.5, 1.5), 4, 4);
        }
    }
    // Reset so the note and attribution are drawn fully opaque.
    painter.setOpacity(1.0);
    paintNote(painter);
    paintAttribution(painter);
}

void MapView::paintTiles(QPainter &painter, const QRect &area)
{
    painter.fillRect(area, kBackground);
    const MapType type = tileType();
    const bool available = isMapTypeAvailable(type);
    const QPointF topLeft = topLeftWorld();
    // Every tile in sight is wanted, also when only part of the map is
    // painted, so that the queued requests of the others stay.
    const QPoint first = MapProjection::tileAt(topLeft);
    // The tile range covers the whole widget, not just the painted area.
    const QPoint last = MapProjection::tileAt(topLeft + QPointF(width(), height()));
    const int count = MapProjection::tileCount(m_zoom);
    QSet<MapTileKey> wanted;
    for (int ty = first.y(); ty <= last.y(); ++ty) {
        // Rows above the north edge or below the south edge have no tiles and show only the
        // background.
        if (ty < 0 || ty >= count)
            continue;
        for (int tx = first.x(); tx <= last.x(); ++tx) {
            // Columns wrap, e.g. with 4 tiles per row, tx = -1 loads tile 3 and tx = 5 loads tile
            // 1. The unwrapped tx places it, so copies of the world lie side by side.
            const int wrapped = ((tx % count) + count) % count;
            const QPointF corner = QPointF(tx, ty) * MapProjection::kTileSize - topLeft;
            const QRectF target(corner, QSizeF(MapProjection::kTileSize, MapProjection::kTileSize));
            const MapTileKey key{type, m_zoom, wrapped, ty};
            // Requested even when outside `area`, so every tile in sight is queued.
            const QPixmap tile = available ? m_tiles.tile(key) : QPixmap();
            wanted.insert(key);
            if (!target.intersects(area))
                continue;
            if (!tile.isNull()) {
                painter.drawPixmap(target.toAlignedRect(), tile);
            } else {
                // An outline marks a tile not loaded yet.
                painter.setPen(kPlaceholderLine);
                painter.drawRect(target);
            }
        }
    }
    // Drops queued requests for tiles that are out of sight.
    m_tiles.keepOnly(wanted);
}

void MapView::paintNote(QPainter &painter)
{
    const QString note = unavailableNote();
    if (note.isEmpty())
        return;
    // Spans the width below the top inset, with a height of the wrapped text plus 16 pixels of
    // padding.
    const QRect box = rect().adjusted(12, 12 + m_overlayInsets.top(), -12, 0);
    const QRect text = painter.fontMetrics().boundingRect(box, Qt::TextWordWrap | Qt::AlignHCenter, note);
    const QRect back = QRect(box.left(), box.top(), box.width(), text.height() + 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 24, 30, 210));
    painter.drawRoundedRect(back, 6, 6);
    painter.setPen(Qt::white);
    painter.drawText(back.adjusted(8, 8, -8, -8), Qt::TextWordWrap | Qt::AlignHCenter, note);
}

void MapView::paintAttribution(QPainter &painter)
{
    const QString text = attributionText();
    if (text.isEmpty())
        return;
    QFont font = painter.font();
    // 80% of the current font, never below 7 points.
    font.setPointSizeF(std::max(7.0, font.pointSizeF() * 0.8));
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // Eight pixels wider than the text, but never wider than the map, and placed above the bottom
    // inset.
    const int width = std::min(metrics.horizontalAdvance(text) + 8, this->width());
    const QRect box(
        this->width() - width, height() - m_overlayInsets.bottom() - metrics.height() - 2, width, metrics.height() + 2);
    painter.fillRect(box, QColor(255, 255, 255, 190));
    painter.setPen(QColor(0x33, 0x33, 0x33));
    // Elided on the left, so the end of the text stays visible when it is too long.
    painter.drawText(box.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight,
        metrics.elidedText(text, Qt::ElideLeft, width - 8));
}

// --- Input ----------------------------------------------------------------------

void MapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Refit first, so the views and callout are placed for the new zoom and centre.
    refitRegion();
    updateAnnotationViews();
    placeCallout();
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_dragging = false;
    m_pressPoint = event->position().toPoint();
    // The drag is measured from the press point and the centre at press time, not step by step, so
    // it does not drift.
    m_pressCenter = m_centerWorld;
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPoint delta = event->position().toPoint() - m_pressPoint;
    if (!m_dragging && delta.manhattanLength() < kDragThreshold)
        return;
    // The first move past the threshold turns the press into a drag: it ends any fit and glide and
    // opens the change.
    if (!m_dragging) {
        m_dragging = true;
        m_fittedRegion.reset();
        stopAnimation();
        setCursor(Qt::ClosedHandCursor);
        beginChange(false);
    }
    setCenterWorld(m_pressCenter - delta);
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    // A drag ends by closing the change; only a press that never became a drag selects.
    if (m_dragging) {
        m_dragging = false;
        setCursor(Qt::OpenHandCursor);
        endChange(false);
        return;
    }
    if (Entry *entry = entryAt(event->position().toPoint()))
        selectAnnotation(entry->annotation.get());
    else
        deselectAnnotation();
}

void MapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Double-clicks on an annotation do not zoom.
    if (entryAt(event->position().toPoint()))
        return;
    m_fittedRegion.reset();
    beginChange(false);
    changeZoom(m_zoom + 1, event->position());
    endChange(false);
}

void MapView::wheelEvent(QWheelEvent *event)
{
    m_wheelAngle += event->angleDelta().y();
    // One notch is 120 units. Finer reports add up, e.g. three of 40 give one step. Division
    // truncates toward zero, so -130 gives -1 step and keeps -10.
    const int steps = m_wheelAngle / 120;
    if (steps == 0)
        return;
    m_wheelAngle -= steps * 120;
    m_fittedRegion.reset();
    // One report pair for a whole turn of the wheel, not one per notch.
    beginChange(false);
    changeZoom(m_zoom + steps, event->position());
    // Restarted at each step, so endChange() comes only once the wheel has rested.
    m_wheelRest.start();
}

void MapView::keyPressEvent(QKeyEvent *event)
{
    QPointF move;
    int zoom = m_zoom;
    switch (event->key()) {
    case Qt::Key_Left:
        // panBy() subtracts, so Left gives +64 and shows more of the west.
        move = QPointF(kKeyStep, 0);
        break;
    case Qt::Key_Right:
        move = QPointF(-kKeyStep, 0);
        break;
    case Qt::Key_Up:
        move = QPointF(0, kKeyStep);
        break;
    case Qt::Key_Down:
        move = QPointF(0, -kKeyStep);
        break;
    case Qt::Key_Plus:
    // Equal also zooms in, for the unshifted plus key.
    case Qt::Key_Equal:
        ++zoom;
        break;
    case Qt::Key_Minus:
        --zoom;
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    m_fittedRegion.reset();
    beginChange(false);
    // A zoom key anchors on the widget's centre; the arrow keys pan.
    if (zoom != m_zoom)
        changeZoom(zoom, rect().center());
    else
        panBy(move);
    endChange(false);
}
