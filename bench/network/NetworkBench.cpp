// Requests to the sandbox and profile pictures, in-process (the sandbox runs
// on its own threads, on ephemeral loopback ports).
//
// BM_NewConnection: one GET of the search host's home page on a fresh manager,
//   so on a new connection.
// BM_ReusedConnection: the same GET on one manager whose connection stays
//   open between requests.
// BM_OneManager: the floor of the picture row: one network manager fetching
//   the pictures of 200 distinct authors at once, bytes only.
// BM_PictureFetcher: the screens' picture fetch of the same 200 authors and
//   20 whose pictures are missing, down to the clipped pictures in the map;
//   then the same 220 asked again (the reload timer's pass), which must ask
//   the host for nothing: the held ones are held, the missing ones wait for
//   their back-off. The requests the host saw are reported.

#include "BenchResults.h"
#include "ProfileImageCache.h"
#include "ProfileImageFetcher.h"
#include "SandboxFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kAuthors = 200;
constexpr int kMissing = 20;

SandboxFixture &sandbox()
{
    static SandboxFixture fixture(SandboxFixture::Seed::Empty);
    return fixture;
}

QString pictureUrl(const QString &name)
{
    return QStringLiteral("http://%1/avatars/%2_normal.png").arg(sandbox().helperHost("profile_picture"), name);
}

void waitFor(QNetworkReply *reply)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
}

// The median of per-request times, in milliseconds: the machine is shared,
// and a request that waited for a processor says nothing of the connection.
double medianMs(std::vector<double> times)
{
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// One request to the sandbox, its time added to `times`.
void timeOneRequest(
    QNetworkAccessManager &network, const QUrl &url, std::vector<double> &times, benchmark::State &state)
{
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    waitFor(reply.get());
    times.push_back(double(clock.nsecsElapsed()) / 1e6);
    if (reply->error() != QNetworkReply::NoError)
        state.SkipWithError("the sandbox did not answer");
}

void BM_NewConnection(benchmark::State &state)
{
    const QUrl url(QStringLiteral("http://%1/").arg(sandbox().searchHost()));
    std::vector<double> times;
    for (auto _ : state) {
        QNetworkAccessManager network;
        timeOneRequest(network, url, times, state);
    }
    state.counters["median_ms"] = medianMs(times);
}
BENCHMARK(BM_NewConnection)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_ReusedConnection(benchmark::State &state)
{
    const QUrl url(QStringLiteral("http://%1/").arg(sandbox().searchHost()));
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> first(network.get(QNetworkRequest(url)));
    waitFor(first.get());
    std::vector<double> times;
    for (auto _ : state)
        timeOneRequest(network, url, times, state);
    state.counters["median_ms"] = medianMs(times);
}
BENCHMARK(BM_ReusedConnection)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_OneManager(benchmark::State &state)
{
    for (auto _ : state) {
        QNetworkAccessManager network;
        int left = kAuthors;
        QEventLoop loop;
        std::vector<std::unique_ptr<QNetworkReply>> replies;
        for (int i = 0; i < kAuthors; ++i) {
            replies.emplace_back(network.get(QNetworkRequest(QUrl(pictureUrl(QStringLiteral("author%1").arg(i))))));
            QObject::connect(replies.back().get(), &QNetworkReply::finished, &loop, [&] {
                if (--left == 0)
                    loop.quit();
            });
        }
        loop.exec();
        qint64 bytes = 0;
        for (const auto &reply : replies)
            bytes += reply->readAll().size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_OneManager)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PictureFetcher(benchmark::State &state)
{
    int held = 0;
    int requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ProfileImageFetcher::forgetAddresses();
        const int before = sandbox().server().requestCount("/avatars/missing0_normal.png");
        auto cache = std::make_shared<ProfileImageCache>();
        state.ResumeTiming();
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < kAuthors; ++i) {
                const QString name = QStringLiteral("author%1").arg(i);
                ProfileImageFetcher::fetch(cache, name, pictureUrl(name));
            }
            for (int i = 0; i < kMissing; ++i) {
                const QString name = QStringLiteral("missing%1").arg(i);
                ProfileImageFetcher::fetch(cache, name, pictureUrl(name));
            }
            ProfileImageFetcher::waitForAll();
        }
        held = cache->count();
        requests = sandbox().server().requestCount("/avatars/missing0_normal.png") - before;
    }
    state.counters["pictures_held"] = held;
    state.counters["asks_of_one_missing"] = requests;
}
BENCHMARK(BM_PictureFetcher)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!sandbox().isRunning()) {
        std::fprintf(stderr, "The sandbox did not start: %s\n", sandbox().error().c_str());
        return 1;
    }
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string reusedRun = "BM_ReusedConnection/iterations:40";
    const std::string newRun = "BM_NewConnection/iterations:40";
    if (reporter.has(reusedRun))
        bench::recordRow("request on a reused connection",
            bench::format("%.2f ms", reporter.counter(reusedRun, "median_ms")), "at most 2 ms",
            bench::format("median of 40 (mean %.2f ms); ", reporter.times(reusedRun).real * 1e3)
                + bench::format(
                    "first request on a new connection: median %.2f ms", reporter.counter(newRun, "median_ms")));
    const std::string floorRun = "BM_OneManager/iterations:5";
    const std::string fetcherRun = "BM_PictureFetcher/iterations:5";
    const double floor = reporter.times(floorRun).real;
    const double fetcher = reporter.times(fetcherRun).real;
    if (floor > 0 && fetcher > 0)
        bench::recordRow("200 author pictures (and 20 missing) vs one manager", bench::format("%.2f", fetcher / floor),
            "at most 1.2",
            bench::format("%.1f ms", fetcher * 1e3) + bench::format(" vs %.1f ms; ", floor * 1e3)
                + bench::format("%.0f", reporter.counter(fetcherRun, "asks_of_one_missing"))
                + " ask(s) of a missing picture over two passes, "
                + bench::format("%.0f", reporter.counter(fetcherRun, "pictures_held")) + " pictures held");
    ProfileImageFetcher::cancelAll();
    benchmark::Shutdown();
    return 0;
}
