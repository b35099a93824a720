/*
 * Collects Google Benchmark runs as they are reported and sorts their times by group and decoder.
 * When the run ends, it prints one ratio table per fixed comparison and then a peak-memory table,
 * after the normal console output. group_order keeps the order in which groups were first seen, so
 * the tables follow the order the benchmarks ran in. For each group, TimesOf prefers median
 * aggregates over single iterations. Each table divides the "ours" decoder's time by each column
 * decoder's time in that column's measure, and photograph groups add median and worst rows.
 */
#include "ratio_summary.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace {

using Measure = RatioSummaryReporter::Measure;
using Comparison = RatioSummaryReporter::Comparison;

// CPU time is what the machine's shared cores spent; wall-clock is what a caller waits, and
// differs from it only where a second thread works.
const Comparison kComparisons[] = {
    {"Reused decoder and bitmap (process CPU time)",
     "ours",
     {{"libjpeg_matched", Measure::kCpu},
      {"libjpeg_defaults", Measure::kCpu},
      {"stb_image", Measure::kCpu},
      {"ours_reference", Measure::kCpu}}},
    {"A fresh decoder and bitmap per decode (process CPU time)",
     "ours_fresh",
     {{"libjpeg_matched_fresh", Measure::kCpu}, {"stb_image", Measure::kCpu}}},
    {"With the worker thread (SetThreads(2)), reused decoder and bitmap",
     "ours_threads",
     {{"libjpeg_matched", Measure::kWall}, {"libjpeg_matched", Measure::kCpu}}},
    {"With the worker thread (SetThreads(2)), fresh decoder and bitmap",
     "ours_fresh_threads",
     {{"libjpeg_matched_fresh", Measure::kWall}, {"libjpeg_matched_fresh", Measure::kCpu}}},
};

// snprintf cuts the text to 31 characters if it would be longer.
std::string Format(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

double Of(const RatioSummaryReporter::Times& times, Measure measure) {
  return measure == Measure::kCpu ? times.cpu : times.wall;
}

// Benchmark groups of the fetched photographs (bench/fetch-photographs.sh).
constexpr char kPhotographGroups[] = "decode/wallpaper_";

// Of sorted values.
double Median(const std::vector<double>& sorted) {
  // The input must be sorted and non-empty, since half - 1 wraps on an empty vector. For {1, 2, 3,
  // 4}, half is 2 and the result is (2 + 3) / 2 = 2.5.
  const std::size_t half = sorted.size() / 2;
  return sorted.size() % 2 != 0 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
}

const char* NameOf(Measure measure) {
  return measure == Measure::kCpu ? "CPU" : "wall";
}

}  // namespace

void RatioSummaryReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    const std::string& name = run.run_name.function_name;
    if (run.error_occurred) continue;
    // Counters are keyed by the text after "peak_memory/" (12 characters), so "peak_memory/disc_1"
    // files its counters under "disc_1". A later run overwrites counters of the same name.
    if (name.rfind("peak_memory/", 0) == 0) {
      for (const auto& [counter, value] : run.counters) memory[name.substr(12)][counter] = value;
      continue;
    }
    // The group is the text before the last slash and the decoder the text after it:
    // "decode/disc_1/ours" gives "decode/disc_1" and "ours". Names without a slash are skipped.
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) continue;
    const std::string group = name.substr(0, slash);
    const std::string decoder = name.substr(slash + 1);
    // The multiplier counts units per second, so this turns run times into milliseconds. For
    // nanoseconds it is 1e9, and to_ms is 1e-6.
    const double to_ms = 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    const Times times{run.GetAdjustedCPUTime() * to_ms, run.GetAdjustedRealTime() * to_ms};
    // A group is recorded even when only a mean or other aggregate names it.
    if (std::find(group_order.begin(), group_order.end(), group) == group_order.end()) {
      group_order.push_back(group);
    }
    // With repetitions, each iteration run overwrites the group's single entry, and the median
    // aggregate goes to medians.
    if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
      medians[group][decoder] = times;
    } else if (run.run_type == Run::RT_Iteration) {
      singles[group][decoder] = times;
    }
  }
  // The base reporter still prints every run, errored ones included.
  ConsoleReporter::ReportRuns(runs);
}

const std::map<std::string, RatioSummaryReporter::Times>* RatioSummaryReporter::TimesOf(
    const std::string& group) const {
  // Once a group has any median, its single runs are ignored entirely, even for a decoder that has
  // no median.
  const auto median = medians.find(group);
  if (median != medians.end()) return &median->second;
  const auto single = singles.find(group);
  return single == singles.end() ? nullptr : &single->second;
}

void RatioSummaryReporter::PrintComparison(std::ostream& out, const Comparison& comparison) const {
  const auto has_ours = [&](const std::string& group) {
    const auto* times = TimesOf(group);
    return times != nullptr && times->count(comparison.ours) != 0;
  };
  // A comparison whose own decoder ran in no group prints nothing, not even its title.
  if (std::none_of(group_order.begin(), group_order.end(), has_ours)) return;
  out << "\n"
      << comparison.title << "\n| picture | " << comparison.ours << " CPU ms | " << comparison.ours
      << " wall ms |";
  for (const Column& column : comparison.columns) {
    out << " / " << column.decoder << " " << NameOf(column.measure) << " |";
  }
  out << "\n|---|---:|---:|";
  for (std::size_t i = 0; i < comparison.columns.size(); ++i) out << "---:|";
  out << "\n";
  for (const std::string& group : group_order) {
    if (!has_ours(group)) continue;
    const std::map<std::string, Times>& times = *TimesOf(group);
    // at cannot throw here, because has_ours has just found the decoder.
    const Times& ours = times.at(comparison.ours);
    out << "| " << group << " | " << Format("%.2f", ours.cpu) << " | " << Format("%.2f", ours.wall)
        << " |";
    for (const Column& column : comparison.columns) {
      const auto other = times.find(column.decoder);
      // A decoder missing from the group leaves its cell empty. 0.80 would mean ours took 80 % of
      // their time.
      out << " "
          << (other == times.end()
                  ? ""
                  : Format("%.2f", Of(ours, column.measure) / Of(other->second, column.measure)))
          << " |";
    }
    out << "\n";
  }
  PrintPhotographSummary(out, comparison);
}

// The photographs' ratios gathered: the median and the worst picture of each column.
void RatioSummaryReporter::PrintPhotographSummary(std::ostream& out,
                                                  const Comparison& comparison) const {
  std::vector<std::vector<double>> ratios(comparison.columns.size());
  for (const std::string& group : group_order) {
    // Only groups beginning with "decode/wallpaper_" count as photographs.
    if (group.rfind(kPhotographGroups, 0) != 0) continue;
    const auto* times = TimesOf(group);
    if (times == nullptr || times->count(comparison.ours) == 0) continue;
    const Times& ours = times->at(comparison.ours);
    for (std::size_t i = 0; i < comparison.columns.size(); ++i) {
      const Column& column = comparison.columns[i];
      const auto other = times->find(column.decoder);
      if (other == times->end()) continue;
      ratios[i].push_back(Of(ours, column.measure) / Of(other->second, column.measure));
    }
  }
  // Nothing is printed when no photograph group has any compared decoder.
  if (std::all_of(ratios.begin(), ratios.end(), [](const auto& r) { return r.empty(); })) return;
  // The first pass prints the median row and the second the worst row. Sorting in the first pass
  // also serves the second.
  for (const bool worst : {false, true}) {
    out << "| photographs, " << (worst ? "worst" : "median") << " | | |";
    for (std::vector<double>& column : ratios) {
      std::sort(column.begin(), column.end());
      // For ratios {0.9, 1.1, 1.3}, the median is 1.1 and the worst is 1.3. A column with no
      // ratios gets an empty cell.
      const double value = column.empty() ? 0 : worst ? column.back() : Median(column);
      out << " " << (column.empty() ? "" : Format("%.2f", value)) << " |";
    }
    out << "\n";
  }
}

void RatioSummaryReporter::PrintMemory(std::ostream& out) const {
  if (memory.empty()) return;
  const auto counter = [](const std::map<std::string, double>& counters, const char* name) {
    const auto found = counters.find(name);
    return found == counters.end() ? 0.0 : found->second;
  };
  // The second-thread column appears if any file has ours_threads_MB. A file without that counter
  // then shows 0.00 in it, provided its libjpeg figure is positive.
  const bool threads = std::any_of(memory.begin(), memory.end(), [](const auto& file) {
    return file.second.count("ours_threads_MB") != 0;
  });
  out << "\n| picture | ours peak MB | libjpeg peak MB | ours / libjpeg |"
      << (threads ? " second thread / libjpeg |" : "") << "\n|---|---:|---:|---:|"
      << (threads ? "---:|" : "") << "\n";
  for (const auto& [file, counters] : memory) {
    const double libjpeg = counter(counters, "libjpeg_MB");
    const auto ratio = [&](const char* name) {
      // Without a positive libjpeg figure, the cell is left empty rather than dividing by zero.
      return libjpeg > 0 ? Format("%.2f", counter(counters, name) / libjpeg) : std::string();
    };
    out << "| " << file << " | " << Format("%.1f", counter(counters, "ours_MB")) << " | "
        << Format("%.1f", libjpeg) << " | " << ratio("ours_MB") << " |";
    if (threads) out << " " << ratio("ours_threads_MB") << " |";
    out << "\n";
  }
}

void RatioSummaryReporter::Finalize() {
  std::ostream& out = GetOutputStream();
  // The tables go to the console report's stream and are flushed before the base reporter
  // finishes.
  for (const Comparison& comparison : kComparisons) PrintComparison(out, comparison);
  PrintMemory(out);
  out.flush();
  ConsoleReporter::Finalize();
}
