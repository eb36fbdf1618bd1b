#include "ProfileImageFetcher.h"

#include "ImageManipulator.h"
#include "LoggingCategories.h"
#include "ProfileImageCache.h"
#include "TrustedTls.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>

namespace {

// A failed address: how often in a row, and when it may be asked again.
struct Failure
{
    int count = 0;
    QDeadlineTimer retryAt;
};

// The pictures had lately, by address, the least recently used first in
// `order`.
struct RecentPictures
{
    QHash<QString, QImage> pictures;
    QList<QString> order;
    qsizetype bytes = 0;
};

// What every fetch shares: the fetches not ended yet (for waitForAll), the
// generation that a cancel moves on (a fetch of an older one does nothing),
// the failed addresses and the pictures had lately.
struct FetchState
{
    QMutex lock;
    QWaitCondition allEnded;
    int running = 0;
    quint64 generation = 0;
    QHash<QString, Failure> failures;
    RecentPictures recent;
    int firstRetryMs = ProfileImageFetcher::kFirstRetryMs;
};

FetchState &state()
{
    static FetchState shared;
    return shared;
}

quint64 currentGeneration()
{
    QMutexLocker locker(&state().lock);
    return state().generation;
}

void noteFailure(const QString &address)
{
    QMutexLocker locker(&state().lock);
    Failure &failure = state().failures[address];
    ++failure.count;
    const qint64 delay = std::min<qint64>(
        qint64(state().firstRetryMs) << std::min(failure.count - 1, 20), ProfileImageFetcher::kLastRetryMs);
    failure.retryAt = QDeadlineTimer(delay);
}

// A picture had from an address: its failures are forgotten and the picture
// is kept for other screens, the least recently used going past the bound.
void noteSuccess(const QString &address, const QImage &picture)
{
    QMutexLocker locker(&state().lock);
    state().failures.remove(address);
    RecentPictures &recent = state().recent;
    if (const auto held = recent.pictures.constFind(address); held != recent.pictures.constEnd()) {
        recent.bytes -= held->sizeInBytes();
        recent.order.removeOne(address);
    }
    recent.pictures.insert(address, picture);
    recent.order.append(address);
    recent.bytes += picture.sizeInBytes();
    while (recent.bytes > ProfileImageFetcher::kRecentBytes && recent.order.size() > 1)
        recent.bytes -= recent.pictures.take(recent.order.takeFirst()).sizeInBytes();
}

QImage recentPicture(const QString &address)
{
    QMutexLocker locker(&state().lock);
    RecentPictures &recent = state().recent;
    const auto held = recent.pictures.constFind(address);
    if (held == recent.pictures.constEnd())
        return {};
    recent.order.removeOne(address);
    recent.order.append(address);
    return *held;
}

// One fetch: begun on the caller's thread, ended on a worker or on the
// network thread.
struct FetchJob
{
    std::shared_ptr<ProfileImageCache> cache;
    QString screenName;
    QUrl url;
    // The address as the entry gives it: failures are remembered by it.
    QString address;
    quint64 generation = 0;

    void end() const
    {
        cache->endFetch(screenName);
        QMutexLocker locker(&state().lock);
        if (--state().running == 0)
            state().allEnded.wakeAll();
    }
};

// The one network manager of the picture fetch, living on its own thread.
class PictureNetwork : public QObject
{
public:
    PictureNetwork()
    {
        m_thread.setObjectName(QStringLiteral("Profile pictures"));
        moveToThread(&m_thread);
        m_thread.start();
    }

    ~PictureNetwork() override { stop(); }

    // Ends the downloads and the thread (at quit); a later fetch starts
    // them again.
    void stop()
    {
        QMutexLocker locker(&m_threadLock);
        if (!m_thread.isRunning())
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                abortAll();
                delete m_network;
                m_network = nullptr;
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    void get(FetchJob job)
    {
        {
            QMutexLocker locker(&m_threadLock);
            if (!m_thread.isRunning())
                m_thread.start();
        }
        QMetaObject::invokeMethod(
            this, [this, job = std::move(job)] { start(job); }, Qt::QueuedConnection);
    }

    // Ends every download under way (each ends its fetch); on the network
    // thread, and waits for it from any other.
    void abortAllNow()
    {
        QMutexLocker locker(&m_threadLock);
        if (QThread::currentThread() == &m_thread)
            abortAll();
        else if (m_thread.isRunning())
            QMetaObject::invokeMethod(
                this, [this] { abortAll(); }, Qt::BlockingQueuedConnection);
    }

private:
    void start(const FetchJob &job)
    {
        if (job.generation != currentGeneration()) {
            job.end();
            return;
        }
        if (!m_network) {
            // Made on this thread: a manager belongs to the thread it lives on.
            m_network = new QNetworkAccessManager(this);
        }
        QNetworkReply *reply = m_network->get(ProfileImageFetcher::pictureRequest(job.url));
        m_replies.insert(reply);
        connect(reply, &QNetworkReply::finished, this, [this, reply, job] { finished(reply, job); });
    }

    void finished(QNetworkReply *reply, const FetchJob &job)
    {
        m_replies.remove(reply);
        reply->deleteLater();
        const QString &address = job.address;
        if (reply->error() == QNetworkReply::OperationCanceledError && job.generation != currentGeneration()) {
            // Cancelled at quit: not a failure of the address.
            job.end();
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            qCDebug(lcTimelines) << "No picture from" << address << reply->errorString();
            noteFailure(address);
            job.end();
            return;
        }
        // Decoding and clipping take the processor: not on this thread, which
        // only moves bytes.
        ProfileImageFetcher::pool().start([job, address, bytes = reply->readAll()] {
            QImage picture;
            if (job.generation == currentGeneration())
                picture.loadFromData(bytes);
            if (!picture.isNull()) {
                const QImage clipped = ProfileImageFetcher::clipCorners(picture);
                job.cache->insert(job.screenName, clipped);
                noteSuccess(address, clipped);
            } else if (job.generation == currentGeneration()) {
                noteFailure(address);
            }
            job.end();
        });
    }

    void abortAll()
    {
        const QSet<QNetworkReply *> replies = m_replies;
        for (QNetworkReply *reply : replies)
            reply->abort();
    }

    QMutex m_threadLock;
    QThread m_thread;
    QNetworkAccessManager *m_network = nullptr;
    QSet<QNetworkReply *> m_replies;
};

PictureNetwork &network()
{
    static PictureNetwork shared;
    static const bool hooked = [] {
        // The thread's event loop cannot run once the application is gone.
        if (QCoreApplication *app = QCoreApplication::instance()) {
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
                ProfileImageFetcher::cancelAll();
                network().stop();
            });
        }
        return true;
    }();
    Q_UNUSED(hooked);
    return shared;
}

} // namespace

bool ProfileImageFetcher::fetch(
    const std::shared_ptr<ProfileImageCache> &cache, const QString &screenName, const QString &pictureUrl)
{
    // The cheap checks first: a list asks for every entry's picture, and
    // most are held already.
    if (!cache || screenName.isEmpty() || cache->contains(screenName) || inBackOff(pictureUrl))
        return false;
    if (const QImage had = recentPicture(pictureUrl); !had.isNull()) {
        cache->insert(screenName, had);
        return true;
    }
    const QUrl url(pictureUrl, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    if (!cache->beginFetch(screenName))
        return false;
    FetchJob job{cache, screenName, url, pictureUrl, 0};
    {
        QMutexLocker locker(&state().lock);
        job.generation = state().generation;
        ++state().running;
    }
    network().get(std::move(job));
    return true;
}

bool ProfileImageFetcher::inBackOff(const QString &pictureUrl)
{
    QMutexLocker locker(&state().lock);
    const auto found = state().failures.constFind(pictureUrl);
    return found != state().failures.constEnd() && !found->retryAt.hasExpired();
}

void ProfileImageFetcher::forgetAddresses()
{
    QMutexLocker locker(&state().lock);
    state().failures.clear();
    state().recent = RecentPictures();
}

void ProfileImageFetcher::setFirstRetryMs(int milliseconds)
{
    QMutexLocker locker(&state().lock);
    state().firstRetryMs = milliseconds > 0 ? milliseconds : kFirstRetryMs;
}

QNetworkRequest ProfileImageFetcher::pictureRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (url.scheme() == QLatin1String("https"))
        request.setSslConfiguration(TrustedTls::configuration());
    return request;
}

QImage ProfileImageFetcher::clipCorners(const QImage &picture, int radius)
{
    return ImageManipulator::makeRoundCornerImage(picture, radius, radius);
}

void ProfileImageFetcher::waitForAll()
{
    QMutexLocker locker(&state().lock);
    while (state().running > 0)
        state().allEnded.wait(&state().lock);
}

void ProfileImageFetcher::cancelAll()
{
    {
        QMutexLocker locker(&state().lock);
        ++state().generation;
    }
    // Queued fetches see the new generation and end at once; those under
    // way are aborted and end as they are told.
    network().abortAllNow();
    waitForAll();
    pool().waitForDone();
}

QThreadPool &ProfileImageFetcher::pool()
{
    // Few workers: decoding a small picture is short, and a long list must
    // not start hundreds of threads at once.
    static QThreadPool workers;
    static const bool configured = [] {
        workers.setMaxThreadCount(2);
        return true;
    }();
    Q_UNUSED(configured);
    return workers;
}
