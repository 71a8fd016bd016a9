#include <sys/wait.h>

#include <chrono>
#include <functional>

#include "robustness/dialogue_run.h"

namespace cdinsert::test {
namespace {

using namespace std::chrono_literals;

// Far more than the program needs to start and end, far less than a busy loop
// would burn in the seconds it is given.
constexpr std::chrono::microseconds kMostCpuTime = 300ms;

struct HangupPoint {
  const char* name;
  std::function<testing::AssertionResult(DialogueRun&)> reach;
  std::chrono::milliseconds endsWithin;
};

void PrintTo(const HangupPoint& p, std::ostream* out) {
  *out << p.name;
}

class ClosedTerminal : public testing::TestWithParam<HangupPoint> {};

// The window goes away: the run ends as after a break, status 0, without
// spinning on a terminal that reads nothing but end of file.
TEST_P(ClosedTerminal, EndsTheRunWithoutSpinning) {
  const HangupPoint& p = GetParam();
  std::chrono::microseconds cpuBefore = reapedChildrenCpuTime();
  DialogueRun run;
  ASSERT_TRUE(p.reach(run));
  run.terminal.closeMaster();
  std::optional<int> status = run.terminal.waitExit(p.endsWithin);
  ASSERT_TRUE(status.has_value()) << "still running " << p.endsWithin.count() << " ms after";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(status);
  EXPECT_LT(reapedChildrenCpuTime() - cpuBefore, kMostCpuTime);
  EXPECT_EQ(run.printer.connections(), 0);
}

// During the intro the pause runs out first.
INSTANTIATE_TEST_SUITE_P(
    Hangup, ClosedTerminal,
    testing::Values(HangupPoint{"WhileTheTitleEditorWaits",
                                [](DialogueRun& r) {
                                  testing::AssertionResult ok = r.answerQuality("y");
                                  if (ok) ok = r.waitForTitleEditor();
                                  if (ok) r.terminal.type("Tit");
                                  return ok ? r.waitForRows(6, {"  Tit"}) : ok;
                                },
                                2000ms},
                    HangupPoint{"DuringTheIntroPause",
                                [](DialogueRun& r) { return r.waitForIntro(); }, 4000ms}),
    [](const testing::TestParamInfo<HangupPoint>& p) { return p.param.name; });

}  // namespace
}  // namespace cdinsert::test
