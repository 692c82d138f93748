// The quiet output read as editors read it: the VS Code task of the README run against the
// stand-in compiler, every line put to the $gcc problem matcher's expression.
#include "../compile/GameFolder.h"
#include "BrevlonRun.h"
#include "support/UnderWine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The README's first JSON block: the VS Code tasks.json.
QJsonObject readmeTask() {
    const QString readme = QString::fromUtf8(testfiles::readBytes(QStringLiteral(BREVLON_README)));
    const qsizetype start = readme.indexOf("```json\n");
    const qsizetype end = readme.indexOf("```", start + 8);
    if (start < 0 || end < 0)
        return {};
    const QJsonDocument tasks = QJsonDocument::fromJson(readme.mid(start + 8, end - start - 8).toUtf8());
    return tasks.object()["tasks"].toArray().first().toObject();
}

// A script line of the stand-in compiler that writes the text and a line break.
QByteArray out(const QString& text) {
    return "out " + QString(text).replace("\\", "\\\\").toLocal8Bit() + "\\r\\n\n";
}

} // namespace

TEST(EditorOutput, TheReadmesTaskGivesTheProblemMatcherEveryProblemAndNothingElse) {
    const QJsonObject task = readmeTask();
    ASSERT_EQ(task["command"].toString(), "brevlon");
    ASSERT_EQ(task["problemMatcher"].toString(), "$gcc");
    if (runsUnderWine())
        GTEST_SKIP() << "the workspace is compiled through a directory junction, which Wine does not make";

    GameFolder game;
    game.write("UT2004.ini", "[Editor.EditorEngine]\r\nEditPackages=Core\r\n\r\n");
    const QString home = game.rootPath();
    const QString workspace = home + "/src/MyPkg";
    testfiles::writeBytes(workspace + "/Classes/X.uc", "class X extends Actor;\r\n");
    const QString through = game.directory() + "/MyPkg/Classes/X.uc";
    game.installCompiler("out Log: Compiling MyPkg\\r\\n\n" + out(through + "(12) : Error, Bad expression") +
                         out("Warning: " + through + "(3) : Warning, Unused local") +
                         "out Log file closed, 12/24/26 03:52:01\\r\\n\n"
                         "log Log: Failure - 1 error(s), 1 warning(s)\\r\\n\n");
    QStringList arguments;
    for (const QJsonValue argument : task["args"].toArray())
        arguments.append(argument.toString()
                             .replace("${workspaceFolder}", workspace)
                             .replace("${env:HOME}/ut2004", game.directory()));
    const Outcome run = brevlon(arguments);
    EXPECT_EQ(run.exitCode, 1);

    const QRegularExpression gcc(
        QStringLiteral("^(.*?):(\\d+):(\\d*):?\\s+(?:fatal\\s+)?(warning|error):\\s+(.*)$"));
    // What vim's default errorformat takes as "file:line:text", the trap of the log's last line
    const QRegularExpression fileAndLine(QStringLiteral(":\\d+:"));
    const QString file = QDir::toNativeSeparators(workspace + "/Classes/X.uc");
    const QStringList expected[] = {{file, "12", "error", "Bad expression"},
                                    {file, "3", "warning", "Unused local"}};
    QList<QStringList> found;
    for (const QString& line : (run.out + run.err).split('\n', Qt::SkipEmptyParts)) {
        SCOPED_TRACE(line.toStdString());
        const QRegularExpressionMatch match = gcc.match(line);
        if (match.hasMatch())
            found.append({match.captured(1), match.captured(2), match.captured(4), match.captured(5)});
        else
            EXPECT_FALSE(fileAndLine.match(line).hasMatch());
    }
    EXPECT_EQ(found, (QList<QStringList>{expected[0], expected[1]}));
    EXPECT_EQ(run.err, "brevlon: MyPkg.u failed: 1 error, 1 warning\n");
    EXPECT_FALSE(run.out.contains("Log file closed"));
}
