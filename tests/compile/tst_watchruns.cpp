#include "compile/WatchRuns.h"

#include <gtest/gtest.h>
#include <string>

TEST(WatchRuns, OneRunAtATimeAndOneMoreForChangesDuringIt) {
    // Events: c a change, f the run's end, s stop. Answers, one for each c and f: R start a run now,
    // - nothing to start.
    const struct {
        const char* name;
        const char* events;
        const char* answers;
    } cases[] = {
        {"FirstChangeRuns", "c", "R"},
        {"RunEndsWithNothingNew", "cf", "R-"},
        {"ChangesDuringARunGiveOneMore", "cccff", "R--R-"},
        {"ChangeDuringTheExtraRun", "ccfcff", "R-R-R-"},
        {"ChangeAfterTheEnd", "cfcf", "R-R-"},
        {"StopDropsThePendingRun", "ccsfc", "R---"},
        {"NothingAfterStop", "scf", "--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WatchRuns runs;
        std::string answers;
        for (const char* e = c.events; *e; ++e) {
            if (*e == 's')
                runs.stop();
            else
                answers += (*e == 'c' ? runs.changed() : runs.finished()) ? 'R' : '-';
        }
        EXPECT_EQ(answers, c.answers);
    }
}
