/*
 * Checks how jobs and their steps become JSON progress events at the one sink a process may have.
 * The sink parses each event back into a value and collects it, and a test takes the list and
 * compares it with what it expects. Tests on the fixture run on a hand-moved clock, so the
 * throttling of intermediate steps is exact. Sink, clock, language and the count of running jobs
 * are shared by the whole process, which is why the fixture resets or checks them around each
 * test.
 */
#include "base/progress.hpp"

#include <gtest/gtest.h>

#include <barrier>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/texts.hpp"

namespace virelda::app {
namespace {

// Stands in for a host: keeps every event it is given.
class RecordingSink : public base::EventSink {
 public:
  void emit_event(std::string_view name, std::string_view json_payload) override {
    // Jobs report from several threads at once in the last test, so the list is guarded here and
    // in take().
    const std::lock_guard lock(mutex_);
    EXPECT_EQ(name, "progress");
    const auto j = nlohmann::json::parse(json_payload);
    events_.push_back(base::Progress{j.at("label"), j.at("done"), j.at("total"), j.at("finished")});
  }
  std::vector<base::Progress> take() {
    const std::lock_guard lock(mutex_);
    // Leaves the list empty, so each comparison covers only the events since the previous take.
    return std::exchange(events_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<base::Progress> events_;
};

// The host's sink can be set only once per process, so every test shares one.
RecordingSink& recorder() {
  // Built on the first call, which must also be the first to set a sink in this process; a refusal
  // fails the expectation here.
  static const std::shared_ptr<RecordingSink> sink = [] {
    auto s = std::make_shared<RecordingSink>();
    EXPECT_TRUE(base::set_app_handle(s));
    return s;
  }();
  return *sink;
}

// A monotonic clock that moves only when the test says so.
std::atomic<std::int64_t> fake_microseconds{0};
std::chrono::steady_clock::time_point fake_now() {
  return std::chrono::steady_clock::time_point(std::chrono::microseconds(fake_microseconds.load()));
}
void advance(std::chrono::microseconds by) { fake_microseconds += by.count(); }

class ProgressEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is replaced before it is advanced, and the old one is kept so that TearDown can
    // put it back.
    previous_clock_ = base::set_steady_clock(fake_now);
    // Far from any step an earlier test sent, so the throttle starts afresh.
    advance(std::chrono::hours(1));
    // Also installs the sink if this is the first test to need it, and throws away events left by
    // earlier tests.
    recorder().take();
  }
  void TearDown() override {
    base::set_steady_clock(previous_clock_);
    // One test switches to Dutch; the others expect English labels.
    base::DUTCH.store(false);
    // A job left running would keep the count above zero, and the next test would then miss its
    // closing event.
    EXPECT_EQ(base::running_jobs(), 0u);
  }

 private:
  base::SteadyNow previous_clock_ = nullptr;
};

// Sent when the last running job ends: no label, no counts, only the finished flag.
const base::Progress kClosing{"", 0, 0, true};

TEST(ProgressJson, IsCompactWithKeysInOrder) {
  EXPECT_EQ(base::progress_json(base::Progress{"Kaart \"x\"", 1, 3, false}),
            R"({"label":"Kaart \"x\"","done":1,"total":3,"finished":false})");
  // The largest 64-bit count must be written out in full, not rounded through a floating-point
  // number.
  EXPECT_EQ(base::progress_json(base::Progress{"", 0, 18'446'744'073'709'551'615u, true}),
            R"({"label":"","done":0,"total":18446744073709551615,"finished":true})");
}

TEST(ProgressSetup, EventsBeforeSetupAreDroppedNotKept) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, where no sink is set yet
  // The job's start and the 1 of 1 step come before the sink is set and must be lost. Only the 2
  // of 2 step may reach it, and the child process tells the outcome by its exit status.
  EXPECT_EXIT(
      {
        base::ProgressJob job("Kaart tekenen…");
        base::report_progress("Kaart tekenen…", 1, 1);
        auto sink = std::make_shared<RecordingSink>();
        base::set_app_handle(sink);
        base::report_progress("Kaart tekenen…", 2, 2);
        std::exit(sink->take() == std::vector<base::Progress>{{"Drawing the map…", 2, 2, false}} ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ProgressEvents, KeepsTheFirstSinkOnly) {
  // SetUp has already installed the recorder, so this second sink is refused and the next event
  // still reaches the first.
  EXPECT_FALSE(base::set_app_handle(std::make_shared<RecordingSink>()));
  base::report_progress("Kaart tekenen…", 0, 0);
  EXPECT_EQ(recorder().take().size(), 1u);
}

// A step is intermediate when it is neither the first, nor at or past its total, nor a bare label
// with 0 of 0. Only 2 of 3 is intermediate here, and the three steps 1 ms after it still go out.
TEST_F(ProgressEvents, StepsThatAreNotIntermediateAlwaysGoOut) {
  for (int i = 0; i < 3; ++i) base::report_progress("Kaart tekenen…", 0, 0);
  base::report_progress("Kaart tekenen…", 2, 3);  // intermediate: goes out and starts the 80 ms
  advance(std::chrono::milliseconds(1));
  base::report_progress("Kaart tekenen…", 3, 3);  // the last step
  base::report_progress("Kaart tekenen…", 4, 3);  // beyond the total
  base::report_progress("Kaart tekenen…", 0, 3);  // the first step
  const base::Progress label_only{"Drawing the map…", 0, 0, false};
  EXPECT_EQ(recorder().take(), (std::vector<base::Progress>{label_only,
                                                            label_only,
                                                            label_only,
                                                            {"Drawing the map…", 2, 3, false},
                                                            {"Drawing the map…", 3, 3, false},
                                                            {"Drawing the map…", 4, 3, false},
                                                            {"Drawing the map…", 0, 3, false}}));
}

TEST_F(ProgressEvents, IntermediateStepsGoOutAtMostOncePer80Milliseconds) {
  using std::chrono::microseconds;
  struct Step {
    microseconds after_previous;
    std::uint64_t done, total;
    bool sent;
  };
  // Counted from the first step, the intermediate ones go out at 0, 80 and 160 ms. The last step
  // at 210.001 ms leaves the reference at 160, so the 2 microseconds taken off 30 000 put the
  // final row at exactly 240 ms, just 80 after it.
  const Step steps[] = {
      {microseconds(0), 1, 10, true},        // nothing sent yet in this test
      {microseconds(10'000), 2, 10, false},  // 10 ms
      {microseconds(70'000), 3, 10, true},   // 80 ms after the first: the new reference
      {microseconds(79'900), 4, 10, false},  // 79.9 ms counts as 79 whole ms
      {microseconds(100), 5, 0, true},       // 80.0 ms; a count without total is throttled too
      {microseconds(50'000), 6, 0, false},     {microseconds(1), 10, 10, true},  // the last step is never held back
      {microseconds(1), 7, 10, false},                                           // ...and does not move the reference
      {microseconds(30'000 - 2), 8, 10, true},
  };
  std::vector<base::Progress> expected;
  for (const Step& step : steps) {
    // The clock moves before the report, so each wait is the gap between this step and the one
    // before.
    advance(step.after_previous);
    base::report_progress("Foto's kopiëren…", step.done, step.total);
    if (step.sent) expected.push_back({"Copying photographs…", step.done, step.total, false});
  }
  EXPECT_EQ(recorder().take(), expected);
}

// Each job announces its label as it starts, but the inner one ends silently because the outer
// still runs. The closing event comes only when the count of running jobs returns to zero.
TEST_F(ProgressEvents, NestedJobsSendOneClosingEvent) {
  {
    base::ProgressJob outer("Exporteren…");
    {
      base::ProgressJob inner("Kaartpunten berekenen…");
      base::report_progress("Kaartpunten berekenen…", 1, 1);
    }
    base::report_progress("PDF opmaken…", 0, 0);
  }
  EXPECT_EQ(recorder().take(), (std::vector<base::Progress>{{"Exporting…", 0, 0, false},
                                                            {"Placing points on the map…", 0, 0, false},
                                                            {"Placing points on the map…", 1, 1, false},
                                                            {"Laying out the PDF…", 0, 0, false},
                                                            kClosing}));
}

TEST_F(ProgressEvents, AJobThatFailsStillEnds) {
  // Unwinding destroys the job before the exception is caught, and that destructor sends the
  // closing event.
  EXPECT_THROW(
      {
        base::ProgressJob job("Back-up maken…");
        throw std::runtime_error("schijf vol");
      },
      std::runtime_error);
  EXPECT_EQ(recorder().take(), (std::vector<base::Progress>{{"Making the backup…", 0, 0, false}, kClosing}));
}

// The label is translated at each report, not when the job starts: the first event stays English
// although the job is still running when the language changes. The step is 0 of 2, a first step,
// so the throttle cannot hold it.
TEST_F(ProgressEvents, LabelsFollowTheLanguageAtTheMomentTheyAreSent) {
  {
    base::ProgressJob job("Back-up maken…");
    base::DUTCH.store(true);
    base::report_progress("Foto's in de back-up zetten…", 0, 2);
  }
  EXPECT_EQ(recorder().take(),
            (std::vector<base::Progress>{
                {"Making the backup…", 0, 0, false}, {"Foto's in de back-up zetten…", 0, 2, false}, kClosing}));
}

TEST_F(ProgressEvents, JobsEndingOnManyThreadsCloseExactlyOnce) {
  constexpr int kThreads = 8;
  for (int round = 0; round < 20; ++round) {
    // Without the barrier a quick thread could end its job before another began, and the count
    // would reach zero more than once.
    std::barrier all_started(kThreads);
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&] {
        base::ProgressJob job("Foto's vergelijken…");
        all_started.arrive_and_wait();  // every job runs before any ends
      });
    }
    // Destroying the threads joins them, so every event is recorded before the list is taken.
    threads.clear();
    const std::vector<base::Progress> events = recorder().take();
    EXPECT_EQ(std::count(events.begin(), events.end(), kClosing), 1);
    EXPECT_EQ(events.back(), kClosing);
    // Eight starting labels and one closing event; the labels are 0 of 0, so none is throttled.
    EXPECT_EQ(events.size(), kThreads + 1u);
  }
}

}  // namespace
}  // namespace virelda::app
