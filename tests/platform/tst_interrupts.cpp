#include "platform/Interrupts.h"

#include <QtGlobal>
#include <csignal>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
// Without the handler the signal would end this test program.
TEST(Interrupts, AClosedTerminalStopsTheRunInsteadOfEndingTheProgram) {
    platform::catchInterrupts();
    EXPECT_FALSE(platform::interruptRequested());
    std::raise(SIGHUP);
    EXPECT_TRUE(platform::interruptRequested());
}
#endif
