// The wallet write pattern: one sixteen-member JSON record, indented two spaces, rewritten on
// every call. Compares the KeyValueStore (on a file, as the game runs it: safe against a kill
// on return, synced in the background) with the same upsert on a bare SQLite connection in
// WAL mode with synchronous=NORMAL (no sync per commit) and =FULL (a sync per commit), and
// with rewriting a JSON file through write + fsync + rename; prints the ratios at the end.
//
// Files go to $ORERUSH_BENCH_DIR if set, else the system temp folder; put it on the disk you
// care about (a tmpfs makes every sync free and the figures meaningless).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/store.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder for one benchmark, removed after it.
struct Scratch {
  Scratch() {
    const char* base = std::getenv("ORERUSH_BENCH_DIR");
    std::string pattern =
        ((base && base[0]) ? fs::path(base) : fs::temp_directory_path()) / "orerush-bench-XXXXXX";
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  std::string path;
};

// The wallet with one member changed per call, as a credit of one ore does.
class Wallet {
 public:
  Wallet() {
    char id[16];
    for (int i = 1; i <= 16; ++i) {
      std::snprintf(id, sizeof id, "Ore%02d", i);
      record_[id] = 100 * i;
    }
  }
  const std::string& Next() {
    record_["Ore05"] = ++n_;
    text_ = record_.dump(2);
    return text_;
  }

 private:
  nlohmann::ordered_json record_;
  std::string text_;
  int n_ = 0;
};

void StoreWrite(benchmark::State& state, bool flush) {
  Scratch dir;
  std::string error;
  auto store = engine::KeyValueStore::Open(dir.path + "/" + engine::KeyValueStore::kFileName, &error);
  if (!store) {
    state.SkipWithError(error.c_str());
    return;
  }
  Wallet wallet;
  for (auto _ : state) {
    if (!store->SetString("current_data", wallet.Next())) {
      state.SkipWithError("store write failed");
      break;
    }
    if (flush) store->Flush();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_StoreWalletWrite(benchmark::State& state) { StoreWrite(state, false); }
void BM_StoreWalletWriteAndFlush(benchmark::State& state) { StoreWrite(state, true); }

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

// Writes spaced out over several seconds of wall time, so that the store's background sync
// runs between (and now and then against) them, as it does in play; each write is timed on
// its own. Counters: median_us, p99_us, max_us of one write.
void BM_StoreWritePaced(benchmark::State& state) {
  Scratch dir;
  std::string error;
  auto store = engine::KeyValueStore::Open(dir.path + "/" + engine::KeyValueStore::kFileName, &error);
  if (!store) {
    state.SkipWithError(error.c_str());
    return;
  }
  const auto gap = std::chrono::microseconds(state.range(0));
  Wallet wallet;
  std::vector<double> micros;
  micros.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    std::this_thread::sleep_for(gap);
    const std::string& text = wallet.Next();
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = store->SetString("current_data", text);
    const auto t1 = std::chrono::steady_clock::now();
    if (!ok) {
      state.SkipWithError("store write failed");
      break;
    }
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    state.SetIterationTime(us * 1e-6);
    micros.push_back(us);
  }
  state.counters["median_us"] = Percentile(micros, 0.5);
  state.counters["p99_us"] = Percentile(micros, 0.99);
  state.counters["max_us"] = micros.empty() ? 0 : *std::max_element(micros.begin(), micros.end());
}

// The store's table and upsert on a connection of its own, with SQLite's defaults otherwise
// (its automatic checkpoint included).
void RawSqlite(benchmark::State& state, const char* synchronous) {
  Scratch dir;
  sqlite3* db = nullptr;
  sqlite3_stmt* set = nullptr;
  const std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=") +
                            synchronous +
                            "; CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER "
                            "NOT NULL, value);";
  if (dir.path.empty() || sqlite3_open((dir.path + "/raw.db").c_str(), &db) != SQLITE_OK ||
      sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db,
                         "INSERT INTO kv(key, kind, value) VALUES('current_data', 0, ?1) "
                         "ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, value=excluded.value",
                         -1, &set, nullptr) != SQLITE_OK) {
    state.SkipWithError(db ? sqlite3_errmsg(db) : "cannot open");
    sqlite3_close(db);
    return;
  }
  Wallet wallet;
  for (auto _ : state) {
    const std::string& text = wallet.Next();
    sqlite3_bind_text(set, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(set);
    sqlite3_reset(set);
    if (rc != SQLITE_DONE) {
      state.SkipWithError("raw write failed");
      break;
    }
  }
  sqlite3_finalize(set);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations());
}

void BM_SqliteWalNormal(benchmark::State& state) { RawSqlite(state, "NORMAL"); }
void BM_SqliteWalFull(benchmark::State& state) { RawSqlite(state, "FULL"); }

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The usual durable file rewrite. With `syncDir` the rename itself is synced too, which a
// crash-safe save needs; without it a power cut can bring back the old file.
void JsonRewrite(benchmark::State& state, bool syncDir) {
  Scratch dir;
  const std::string file = dir.path + "/current_data.json";
  const std::string tmp = file + ".tmp";
  const int dirFd = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir.path.empty() || dirFd < 0) {
    state.SkipWithError("cannot make the scratch folder");
    return;
  }
  Wallet wallet;
  for (auto _ : state) {
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool ok = fd >= 0 && WriteAll(fd, wallet.Next()) && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok || std::rename(tmp.c_str(), file.c_str()) != 0 || (syncDir && ::fsync(dirFd) != 0)) {
      state.SkipWithError("file rewrite failed");
      break;
    }
  }
  ::close(dirFd);
  state.SetItemsProcessed(state.iterations());
}

void BM_JsonFileRewrite(benchmark::State& state) { JsonRewrite(state, false); }
void BM_JsonFileRewriteSyncDir(benchmark::State& state) { JsonRewrite(state, true); }

BENCHMARK(BM_StoreWalletWrite)->UseRealTime();
BENCHMARK(BM_StoreWalletWriteAndFlush)->UseRealTime();
// 2 ms apart for 5 s: five background syncs, each with about 500 writes around it.
BENCHMARK(BM_StoreWritePaced)->Arg(2000)->Iterations(2500)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteWalNormal)->UseRealTime();
BENCHMARK(BM_SqliteWalFull)->UseRealTime();
BENCHMARK(BM_JsonFileRewrite)->UseRealTime();
BENCHMARK(BM_JsonFileRewriteSyncDir)->UseRealTime();

// Console output as usual, and the writes per second of each benchmark kept for the ratios.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With repetitions the mean stands for the benchmark; a lone run stands for itself.
      const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
      if (run.error_occurred || (run.run_type != Run::RT_Iteration && !mean)) continue;
      if (run.run_type == Run::RT_Iteration && means.count(run.run_name.function_name)) continue;
      if (auto it = run.counters.find("items_per_second"); it != run.counters.end())
        rates[run.run_name.function_name] = it->second.value;
      if (mean) means.insert(run.run_name.function_name);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> rates;
  std::set<std::string> means;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto ratio = [&](const char* a, const char* b) {
    const auto x = reporter.rates.find(a), y = reporter.rates.find(b);
    if (x == reporter.rates.end() || y == reporter.rates.end() || y->second <= 0) return;
    std::printf("%s / %s: %.2fx (%.0f vs %.0f writes/s)\n", a, b, x->second / y->second,
                x->second, y->second);
  };
  std::printf("\n");
  ratio("BM_StoreWalletWrite", "BM_SqliteWalNormal");
  ratio("BM_StoreWalletWrite", "BM_SqliteWalFull");
  ratio("BM_StoreWalletWrite", "BM_JsonFileRewrite");
  ratio("BM_StoreWalletWrite", "BM_JsonFileRewriteSyncDir");
  ratio("BM_StoreWalletWriteAndFlush", "BM_JsonFileRewrite");
  return 0;
}
