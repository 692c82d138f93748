#include "platform/Interrupts.h"
#include "platform/StandardStreams.h"
#include "platform/TerminationNotifier.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct StopCase {
    const char* name;
    int signal; // 0: standard output is a pipe whose reader is gone
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandLineStop : public ::testing::TestWithParam<StopCase> {};

// In a child process of its own, as the flag is the program's for good once set.
TEST_P(CommandLineStop, IsARequestTheCommandSeesAndTheProgramSurvives) {
    const StopCase c = GetParam();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::catchInterrupts();
        if (c.signal != 0) {
            ::raise(c.signal);
            ::_exit(platform::interruptRequested() && !platform::outputClosed() ? 0 : 3);
        }
        int ends[2];
        if (::pipe(ends) != 0 || ::close(ends[0]) != 0 || ::dup2(ends[1], 1) < 0)
            ::_exit(4);
        platform::writeStandardOutput("compiler output\n");
        platform::writeStandardOutput("more output\n");
        ::_exit(platform::interruptRequested() && platform::outputClosed() ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, CommandLineStop,
                         ::testing::Values(StopCase{"interrupt", SIGINT}, StopCase{"terminate", SIGTERM},
                                           StopCase{"hangUp", SIGHUP}, StopCase{"closedOutputPipe", 0}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace

TEST(TerminationNotifier, TellsTheWindowOfTerminateAndHangUpAndGivesTheHandlersBack) {
    struct sigaction before = {};
    sigaction(SIGTERM, nullptr, &before);
    {
        platform::TerminationNotifier notifier;
        QSignalSpy spy(&notifier, &platform::TerminationNotifier::terminationRequested);
        for (const int signal : {SIGTERM, SIGHUP}) {
            ::kill(::getpid(), signal);
            ASSERT_TRUE(spy.count() > 0 || spy.wait(5000));
            EXPECT_EQ(spy.takeFirst().at(0).toInt(), signal);
        }
    }
    struct sigaction after = {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}
#endif
