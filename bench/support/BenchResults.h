#pragma once

// What every benchmark program shares: a console reporter that keeps the
// time of each run for the ratios, and the rows of the closing table that
// ./run bench prints (a tab-separated file named by QUILLPOST_BENCH_RESULTS).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace bench {

// Seconds per iteration of each run, by the benchmark's full name
// ("BM_Merge/10000"); with repetitions, the median stands for the run.
class TimesReporter : public benchmark::ConsoleReporter
{
public:
    struct Times
    {
        double real = 0;
        double cpu = 0;
    };

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || !(run.run_type == Run::RT_Iteration || median))
                continue;
            const double n = median ? 1.0 : double(run.iterations);
            if (n <= 0)
                continue;
            std::string name = run.run_name.str();
            m_times[name] = {run.real_accumulated_time / n, run.cpu_accumulated_time / n};
            m_counters[name] = run.counters;
        }
    }

    bool has(const std::string &name) const { return m_times.count(name) > 0; }
    Times times(const std::string &name) const
    {
        const auto found = m_times.find(name);
        return found == m_times.end() ? Times{} : found->second;
    }
    double counter(const std::string &name, const std::string &counter) const
    {
        const auto run = m_counters.find(name);
        if (run == m_counters.end())
            return 0;
        const auto found = run->second.find(counter);
        return found == run->second.end() ? 0.0 : found->second.value;
    }

private:
    std::map<std::string, Times> m_times;
    std::map<std::string, benchmark::UserCounters> m_counters;
};

// One row of the closing table: what was measured, the figure, the goal and
// how the figure was made.
inline void recordRow(
    const std::string &what, const std::string &figure, const std::string &goal, const std::string &detail)
{
    std::printf("%s: %s (goal: %s) [%s]\n", what.c_str(), figure.c_str(), goal.c_str(), detail.c_str());
    if (const char *path = std::getenv("QUILLPOST_BENCH_RESULTS")) {
        if (FILE *file = std::fopen(path, "a")) {
            std::fprintf(file, "%s\t%s\t%s\t%s\n", what.c_str(), figure.c_str(), goal.c_str(), detail.c_str());
            std::fclose(file);
        }
    }
}

inline std::string format(const char *pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

} // namespace bench
