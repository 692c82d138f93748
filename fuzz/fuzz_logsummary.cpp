// The log summary and the problem parser on any log bytes: no crash; the messages are the failure
// lines in order, then the success message exactly when a success line was read; the counts never
// pass the number of lines; every problem found names a line of the log.
#include "compile/LogSummary.h"
#include "compile/Problems.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace {
void require(bool condition) {
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray log(reinterpret_cast<const char*>(data), qsizetype(size));
    const LogSummary summary = summarizeLog(log);

    const qsizetype lines = log.count('\n') + 1;
    require(summary.warnings + summary.errors <= lines);
    require(summary.messages.size() == summary.failures.size() + (summary.succeeded ? 1 : 0));
    for (qsizetype i = 0; i < summary.failures.size(); ++i) {
        require(summary.messages.at(i) == summary.failures.at(i));
        require(summary.failures.at(i).startsWith(QLatin1String(" Failure -")));
    }
    if (summary.succeeded)
        require(summary.messages.last() ==
                QStringLiteral("Compiling was successful! Warnings: %1, Errors: %2")
                    .arg(summary.warnings)
                    .arg(summary.errors));

    const QString text = platform::fromGameText(log);
    ProblemResolver resolver;
    const ProblemSet problems = readProblems(text, resolver);
    for (const Problem& problem : problems.list()) {
        require(problem.line >= 0);
        require(text.contains(problem.pathText + QLatin1Char('(')));
        require(text.contains(problem.text));
    }
    return 0;
}
