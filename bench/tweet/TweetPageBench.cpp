// Run: QT_QPA_PLATFORM=offscreen QUILLPOST_HOME=$(mktemp -d) bench_tweet_page
//
// BM_RowChoiceToPagePainted: the Home screen holds a cached list; a row is
//   chosen as a click would choose it, the tweet page is made, pushed,
//   rendered and painted (the page view's first paint ends the timing); the
//   page is then popped outside the timing. The first iteration is the cold
//   one; the reported time is over the warm ones (Google Benchmark runs
//   many).
// BM_WebEnginePagePainted: the same page HTML loaded into a web-engine view
//   (scripts off, a private profile) until its load has finished and the
//   view has painted: the alternative renderer, for comparison.

#include "AccountShell.h"
#include "DetailViewController.h"
#include "HomeViewController.h"
#include "NavigationController.h"
#include "ProfileImageCache.h"
#include "ScreenRouter.h"
#include "TableView.h"
#include "TweetPageRenderer.h"
#include "TweetPageView.h"
#include "TweetScreens.h"
#include "ViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <benchmark/benchmark.h>

#ifdef QUILLPOST_HAS_WEBENGINE
#include <QEventLoop>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#endif

namespace {

class BenchShell : public AccountShell
{
public:
    QString username() const override { return QStringLiteral("alice"); }
};

QVariantList entries()
{
    QVariantList list;
    for (int i = 0; i < 40; ++i) {
        list.append(QVariantMap{{QStringLiteral("id"), qint64(5000000000 + 40 - i)},
            {QStringLiteral("text"),
                QStringLiteral("@carol @dave Morning light over the bay, #sunrise #%1 and a long walk after it "
                               "http://127.0.0.1:9/notes/%1")
                    .arg(i)},
            {QStringLiteral("created_at"), qint64(1267401600 + i)},
            {QStringLiteral("source"), QStringLiteral(R"(<a href="http://127.0.0.1:9/" rel="nofollow">Quillpost</a>)")},
            {QStringLiteral("in_reply_to_status_id"), qint64(4999999999)},
            {QStringLiteral("in_reply_to_screen_name"), QStringLiteral("carol")},
            {QStringLiteral("user"),
                QVariantMap{{QStringLiteral("screen_name"), QStringLiteral("bob")},
                    {QStringLiteral("name"), QStringLiteral("Bob Park")},
                    {QStringLiteral("location"), QStringLiteral("Seoul")}}}});
    }
    return list;
}

// Watches for the first paint of a widget.
class PaintWatch : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void BM_RowChoiceToPagePainted(benchmark::State &state)
{
    TweetScreens::registerOpeners(ScreenRouter::shared());
    BenchShell shell;
    auto *home = new HomeViewController;
    home->setTwitterController(&shell);
    NavigationController navigation(home);
    navigation.resize(400, 600);
    navigation.show();
    home->ensureViewLoaded();
    home->setPictureCache(std::make_shared<ProfileImageCache>());
    home->setReceivedStatuses(entries());
    home->myView()->show();
    home->myView()->reloadData();
    QApplication::processEvents();

    int row = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        home->didSelectRowAtIndexPath(home->myView(), IndexPath{1, row++ % 40});
        auto *page = qobject_cast<DetailViewController *>(navigation.topViewController());
        if (!page) {
            state.SkipWithError("no tweet page opened");
            break;
        }
        PaintWatch watch;
        page->ensureViewLoaded();
        page->webView()->viewport()->installEventFilter(&watch);
        while (!watch.painted)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        page->webView()->viewport()->removeEventFilter(&watch);
        navigation.popViewControllerAnimated(false);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RowChoiceToPagePainted)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifdef QUILLPOST_HAS_WEBENGINE
void BM_WebEnginePagePainted(benchmark::State &state)
{
    const TweetPage page = TweetPageRenderer(PictureHostTable::current(), QString(), QStringLiteral("alice"))
                               .render(entries().first().toMap(), TweetPageRenderer::Member::Status);
    QWebEngineProfile profile; // off the record
    QWebEngineView view;
    view.setPage(new QWebEnginePage(&profile, &view));
    view.settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    view.resize(400, 440);
    view.show();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        QObject::connect(&view, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
        view.setHtml(page.html);
        loop.exec();
        view.grab(); // the painted frame
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_WebEnginePagePainted)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char **argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ViewController::setAnimationsEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
