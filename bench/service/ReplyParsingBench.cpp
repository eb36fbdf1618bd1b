// Reply parsing speed: a 200-status home timeline through the status
// assembler, through a bare pass of the JSON reader with empty callbacks (the
// floor), and through QJsonDocument, alone and turned into QVariantMaps (for
// reference). Prints the assembler's
// speed as a share of the bare reader's at the end.
#include "ReplyParser.h"
#include "TimelineReplyGenerator.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>
#include <yajl/yajl_parse.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

const QByteArray &timeline()
{
    static const QByteArray reply = generateTimelineReply(200);
    return reply;
}

void BM_StatusAssembler(benchmark::State &state)
{
    const QByteArray &body = timeline();
    for (auto _ : state) {
        ReplyParseResult result = parseReply(body, RequestFollowedTimeline, ResponseStatuses);
        benchmark::DoNotOptimize(result);
        if (result.failure || result.records.size() != 200)
            state.SkipWithError("the timeline did not parse into 200 statuses");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}

int ignoreNull(void *)
{
    return 1;
}
int ignoreBoolean(void *, int)
{
    return 1;
}
int ignoreNumber(void *, const char *, size_t)
{
    return 1;
}
int ignoreString(void *, const unsigned char *, size_t)
{
    return 1;
}
int ignoreEvent(void *)
{
    return 1;
}

// The same reader settings as the reply parser, with callbacks that do nothing.
void BM_BareReader(benchmark::State &state)
{
    static const yajl_callbacks callbacks = {ignoreNull, ignoreBoolean, nullptr, nullptr, ignoreNumber, ignoreString,
        ignoreEvent, ignoreString, ignoreEvent, ignoreEvent, ignoreEvent};
    const QByteArray &body = timeline();
    const auto *bytes = reinterpret_cast<const unsigned char *>(body.constData());
    for (auto _ : state) {
        yajl_handle handle = yajl_alloc(&callbacks, nullptr, nullptr);
        yajl_config(handle, yajl_allow_comments, 0);
        yajl_config(handle, yajl_dont_validate_strings, 1);
        const yajl_status status = yajl_parse(handle, bytes, size_t(body.size()));
        yajl_free(handle);
        if (status != yajl_status_ok)
            state.SkipWithError("the timeline is not valid JSON");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}

void BM_QJsonDocument(benchmark::State &state)
{
    const QByteArray &body = timeline();
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(body);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}

// QJsonDocument turned into QVariantMaps: the cost of building maps of the
// same kind with no placement rules, for comparison with the assembler.
void BM_QJsonDocumentToVariant(benchmark::State &state)
{
    const QByteArray &body = timeline();
    for (auto _ : state) {
        QVariant records = QJsonDocument::fromJson(body).toVariant();
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}

BENCHMARK(BM_StatusAssembler)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareReader)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QJsonDocument)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QJsonDocumentToVariant)->Unit(benchmark::kMicrosecond);

// The console report, plus the throughput of each run kept for the summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, the median stands for the benchmark.
        for (const Run &run : runs) {
            const auto found = run.counters.find("bytes_per_second");
            if (found == run.counters.end())
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median)
                m_bytesPerSecond[run.run_name.function_name] = found->second.value;
        }
    }

    void printSummary() const
    {
        const auto mb = [this](const char *name) {
            const auto found = m_bytesPerSecond.find(name);
            return found == m_bytesPerSecond.end() ? 0.0 : found->second / 1e6;
        };
        const double assembler = mb("BM_StatusAssembler");
        const double bare = mb("BM_BareReader");
        const double document = mb("BM_QJsonDocument");
        const double variant = mb("BM_QJsonDocumentToVariant");
        std::printf("\nReply of %lld bytes (200 statuses)\n", static_cast<long long>(timeline().size()));
        std::printf("status assembler               %8.1f MB/s\n", assembler);
        std::printf("bare reader                    %8.1f MB/s\n", bare);
        std::printf("QJsonDocument                  %8.1f MB/s\n", document);
        std::printf("QJsonDocument to QVariantMaps  %8.1f MB/s\n", variant);
        if (bare > 0)
            std::printf("assembler / bare reader: %.2f (goal: at least 0.60)\n", assembler / bare);
    }

private:
    std::map<std::string, double> m_bytesPerSecond;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
