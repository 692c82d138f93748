// The output read as editors and CI read it: the README's VS Code tasks, vim and Emacs commands and
// GitHub Actions job run against the stand-in compiler, every line put to the problem matcher that
// Brevlon ships (or to the GNU form that vim and Emacs read).
#include "../compile/GameFolder.h"
#include "../compile/StandInGame.h"
#include "BrevlonRun.h"
#include "support/UnderWine.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace {

QString readme() {
    return QString::fromUtf8(testfiles::readBytes(QStringLiteral(BREVLON_README)));
}

// The text of the README's first fenced block that opens with the fence ("```json").
QString readmeBlock(const QString& fence) {
    const QString text = readme();
    const qsizetype start = text.indexOf(fence + "\n");
    const qsizetype end = text.indexOf("```", start + fence.size() + 1);
    if (start < 0 || end < 0)
        return {};
    return text.mid(start + fence.size() + 1, end - start - fence.size() - 1);
}

// The README's first line that starts with the text, without that text.
QString readmeLineAfter(const QString& text, const QString& opening) {
    for (const QString& line : text.split('\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(opening))
            return trimmed.mid(opening.size());
    }
    return {};
}

// The task of the README's tasks.json whose arguments start with the command.
QJsonObject readmeTask(const QString& command) {
    const QJsonDocument tasks = QJsonDocument::fromJson(readmeBlock("```json").toUtf8());
    for (const QJsonValue task : tasks.object()["tasks"].toArray()) {
        if (task.toObject()["args"].toArray().first().toString() == command)
            return task.toObject();
    }
    return {};
}

// The matchers of the problem matcher file that Brevlon installs.
QJsonArray shippedMatchers() {
    return QJsonDocument::fromJson(testfiles::readBytes(QStringLiteral(BREVLON_PROBLEM_MATCHER)))
        .object()["problemMatcher"]
        .toArray();
}

// A problem as a matcher reads it: file, line (empty for the whole file), severity, message.
using Found = QStringList;

// One matcher as VS Code and GitHub Actions apply it to a line.
struct Matcher {
    QRegularExpression regexp;
    int file = 0;
    int line = 0; // 0: the problem is the whole file's
    int severity = 0;
    int message = 0;
    QRegularExpression begins; // a background matcher's; empty otherwise
    QRegularExpression ends;

    explicit Matcher(const QJsonObject& matcher) {
        const QJsonObject pattern = matcher["pattern"].toArray().first().toObject();
        regexp.setPattern(pattern["regexp"].toString());
        file = pattern["file"].toInt();
        line = pattern["kind"].toString() == "file" ? 0 : pattern["line"].toInt();
        severity = pattern["severity"].toInt();
        message = pattern["message"].toInt();
        const QJsonObject background = matcher["background"].toObject();
        begins.setPattern(background["beginsPattern"].toString());
        ends.setPattern(background["endsPattern"].toString());
    }
    std::optional<Found> read(const QString& text) const {
        const QRegularExpressionMatch match = regexp.match(text);
        if (!match.hasMatch())
            return std::nullopt;
        return Found{match.captured(file), line ? match.captured(line) : QString(), match.captured(severity),
                     match.captured(message)};
    }
};

QList<Matcher> matchersOf(const QJsonArray& matchers) {
    QList<Matcher> list;
    for (const QJsonValue matcher : matchers)
        list.append(Matcher(matcher.toObject()));
    return list;
}

// What the matchers read in a line: one problem at most, as no two of them take the same line.
std::optional<Found> readLine(const QList<Matcher>& matchers, const QString& line) {
    std::optional<Found> found;
    for (const Matcher& matcher : matchers) {
        const std::optional<Found> read = matcher.read(line);
        EXPECT_FALSE(read && found) << "two matchers take " << line.toStdString();
        if (read)
            found = read;
    }
    return found;
}

QList<Found> readLines(const QList<Matcher>& matchers, const QString& output) {
    QList<Found> found;
    for (const QString& line : output.split('\n', Qt::SkipEmptyParts)) {
        if (const std::optional<Found> problem = readLine(matchers, line))
            found.append(*problem);
    }
    return found;
}

// What vim's default errorformat and Emacs's compilation mode read as "file:line: text"; every other
// line must not look like one, as the log's last line "Log file closed, 12/24/26 03:52:01" would.
QList<Found> readGnuLines(const QString& output) {
    const QRegularExpression gnu(QStringLiteral("^(.+?):(\\d+): (error|warning): (.*)$"));
    const QRegularExpression fileAndLine(QStringLiteral(":\\d+:"));
    QList<Found> found;
    for (const QString& line : output.split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = gnu.match(line);
        if (match.hasMatch())
            found.append({match.captured(1), match.captured(2), match.captured(3), match.captured(4)});
        else
            EXPECT_FALSE(fileAndLine.match(line).hasMatch()) << line.toStdString();
    }
    return found;
}

// A script line of the stand-in compiler that writes the text and a line break.
QByteArray out(const QString& text) {
    return "out " + QString(text).replace("\\", "\\\\").toLocal8Bit() + "\\r\\n\n";
}

// The user's package MyPkg kept in a folder of its own (a checkout: the workspace), compiled in a
// game whose stand-in compiler prints an error and a warning at their lines, an error of a whole
// file and one that names no file, and writes them to its log as the compiler does.
class EditorOutput : public ::testing::Test {
protected:
    void SetUp() override {
        if (runsUnderWine())
            GTEST_SKIP()
                << "the workspace is compiled through a directory junction, which Wine does not make";
        game.write("UT2004.ini", "[Editor.EditorEngine]\r\nEditPackages=Core\r\n\r\n");
        testfiles::writeBytes(source("X.uc"), "class X extends Actor;\r\n");
        testfiles::writeBytes(source("MyMessage.uc"), "class MyMessage extends LocalMessage;\r\n");
        game.installCompiler(failingScript());
    }

    QString workspace() const { return game.rootPath() + "/src/MyPkg"; }
    QString source(const QString& name) const { return workspace() + "/Classes/" + name; }
    QString nativeSource(const QString& name) const { return QDir::toNativeSeparators(source(name)); }
    QByteArray failingScript() const {
        // X.uc as the compiler reaches it, through the link that the run makes in the game
        const QString x = game.directory() + "/MyPkg/Classes/X.uc";
        const QStringList problems = {
            x + "(12) : Error, Bad expression",
            "Warning: " + x + "(3) : Warning, Unused local",
            "..\\MyPkg\\Classes\\MyMessage.uc : Error, Bad class definition ''/''/0/0",
            "Error: Superclass BaseThing of class Other not found",
        };
        QByteArray script = "out Log: Compiling MyPkg\\r\\n\n";
        for (const QString& problem : problems)
            script += out(problem);
        script += "out Log file closed, 12/24/26 03:52:01\\r\\n\n";
        const QStringList logged = {"Log: Compiling MyPkg", "Error: " + problems.at(0), problems.at(1),
                                    "Error: " + problems.at(2), problems.at(3)};
        for (const QString& line : logged)
            script += "log " + out(line).mid(4);
        return script + "log Log: Failure - 3 error(s), 1 warning(s)\\r\\n\n";
    }
    // What the shipped matcher reads: the problems at their lines, the whole file's, and the one that
    // names no file at the line of the log that holds it.
    QList<Found> expectedProblems() const {
        return {{nativeSource("X.uc"), "12", "error", "Bad expression"},
                {nativeSource("X.uc"), "3", "warning", "Unused local"},
                {nativeSource("MyMessage.uc"), "", "error", "Bad class definition ''/''/0/0"},
                {QDir::toNativeSeparators(game.file("UCC.log")), "5", "error",
                 "Superclass BaseThing of class Other not found"}};
    }
    QList<Found> expectedAtLines() const {
        QList<Found> atLines = expectedProblems();
        atLines.removeAt(2);
        return atLines;
    }
    const QString ExpectedErr = "brevlon: Failure - 3 error(s), 1 warning(s)\n"
                                "brevlon: MyPkg.u failed: 3 errors, 1 warning\n";

    // The snippet's command with the README's places put where this test has them.
    QStringList arguments(QString command) const {
        command.replace("${workspaceFolder}", workspace())
            .replace("$GITHUB_WORKSPACE", workspace())
            .replace("~/src/MyPkg", workspace())
            .replace("${env:HOME}/ut2004", game.directory())
            .replace("~/ut2004", game.directory());
        return QProcess::splitCommand(command);
    }
    QStringList taskArguments(const QJsonObject& task) const {
        QStringList words;
        for (const QJsonValue argument : task["args"].toArray())
            words.append(argument.toString());
        return arguments(words.join(' '));
    }

    GameFolder game;
};

} // namespace

TEST_F(EditorOutput, TheReadmesBuildTaskReadsEveryProblemWithTheShippedMatcherAndNothingElse) {
    const QJsonObject task = readmeTask("compile");
    ASSERT_EQ(task["command"].toString(), "brevlon");
    ASSERT_FALSE(shippedMatchers().isEmpty());
    EXPECT_EQ(task["problemMatcher"].toArray(), shippedMatchers()) << "the README shows the shipped file";

    const Outcome run = brevlon(taskArguments(task));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(readLines(matchersOf(shippedMatchers()), run.out + run.err), expectedProblems());
    EXPECT_EQ(run.err, ExpectedErr);
    EXPECT_FALSE(run.out.contains("Log file closed"));
}

TEST_F(EditorOutput, VimAndEmacsReadEveryProblemAndNothingElse) {
    const QString vim = readmeLineAfter(readmeBlock("```vim"), ":set makeprg=");
    const QString emacs = readmeLineAfter(readme(), "M-x compile RET ");
    const struct {
        const char* editor;
        QString command;
    } cases[] = {
        {"vim", QString(vim).replace("\\ ", " ")},
        {"emacs", emacs.chopped(emacs.endsWith(" RET") ? 4 : 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editor);
        const QStringList words = arguments(c.command);
        ASSERT_GT(words.size(), 1);
        ASSERT_EQ(words.first(), "brevlon");
        const Outcome run = brevlon(words.mid(1));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(readGnuLines(run.out + run.err), expectedAtLines());
        EXPECT_EQ(run.err, ExpectedErr);
    }
}

// The CI job's problems become annotations: GitHub keeps a problem's file when it exists inside
// the checkout, and names it from the checkout's root.
TEST_F(EditorOutput, TheReadmesCiJobAnnotatesTheFilesOfTheCheckout) {
    const QString job = readmeBlock("```yaml");
    const QString added = readmeLineAfter(job, "- run: echo \"::add-matcher::");
    EXPECT_EQ(added, "/usr/" BREVLON_INSTALLED_MATCHER "\"") << "where the Debian package installs it";
    const QStringList words = arguments("brevlon " + readmeLineAfter(job, "- run: brevlon "));
    ASSERT_GT(words.size(), 1);
    ASSERT_EQ(words.first(), "brevlon");

    const Outcome run = brevlon(words.mid(1));
    EXPECT_EQ(run.exitCode, 1) << "the job fails";
    QList<Found> annotations;
    for (Found found : readLines(matchersOf(shippedMatchers()), run.out + run.err)) {
        const QString file = QDir::fromNativeSeparators(found.first());
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        found.first() = file.startsWith(workspace() + "/") ? file.mid(workspace().size() + 1) : QString();
        annotations.append(found);
    }
    // The log's problem keeps its line but no file: the log is not in the checkout
    EXPECT_EQ(annotations,
              (QList<Found>{{"Classes/X.uc", "12", "error", "Bad expression"},
                            {"Classes/X.uc", "3", "warning", "Unused local"},
                            {"Classes/MyMessage.uc", "", "error", "Bad class definition ''/''/0/0"},
                            {"", "5", "error", "Superclass BaseThing of class Other not found"}}));
}

#ifdef Q_OS_UNIX
// VS Code's background task: each run's problems, between the lines its matchers begin and end a
// run at, replace the run's before, so a mended error leaves the problems.
TEST_F(EditorOutput, TheReadmesWatchTaskGivesEachRunItsOwnProblems) {
    const QJsonObject task = readmeTask("watch");
    ASSERT_EQ(task["command"].toString(), "brevlon");
    EXPECT_TRUE(task["isBackground"].toBool());
    const QJsonArray matchers = task["problemMatcher"].toArray();
    ASSERT_EQ(matchers.size(), shippedMatchers().size());
    for (qsizetype i = 0; i < matchers.size(); ++i) {
        QJsonObject shipped = matchers.at(i).toObject();
        EXPECT_TRUE(shipped.contains("background"));
        shipped.remove("background");
        EXPECT_EQ(shipped, shippedMatchers().at(i).toObject()) << "the shipped matcher, in the background";
    }
    const QList<Matcher> background = matchersOf(matchers);

    QProcess watch;
    watch.setProcessEnvironment(withoutDisplay());
    watch.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList words = taskArguments(task);
    watch.start(QStringLiteral(BREVLON_PATH), words);
    QString output;
    auto waitForEnds = [&](int runs) {
        const QDeadlineTimer deadline(20000);
        while (output.split('\n').filter(background.first().ends).size() < runs && !deadline.hasExpired()) {
            watch.waitForReadyRead(100);
            output += QString::fromLocal8Bit(watch.readAll());
        }
        return output.split('\n').filter(background.first().ends).size() >= runs;
    };
    ASSERT_TRUE(waitForEnds(1)) << output.toStdString();
    // The error mended: the next run compiles
    game.installCompiler("build MyPkg.u\nlog Log: Success - 0 error(s), 0 warning(s)\\r\\n\n");
    testfiles::writeBytes(source("X.uc"), "class X extends Actor;\r\n// mended\r\n");
    ASSERT_TRUE(waitForEnds(2)) << output.toStdString();
    ::kill(pid_t(watch.processId()), SIGINT);
    ASSERT_TRUE(watch.waitForFinished(20000));
    output += QString::fromLocal8Bit(watch.readAll());

    // What the editor shows after each run, as its background collector keeps it
    QList<QList<Found>> runs;
    bool running = false;
    for (const QString& line : output.split('\n', Qt::SkipEmptyParts)) {
        SCOPED_TRACE(line.toStdString());
        for (const Matcher& matcher : background) {
            EXPECT_FALSE(matcher.begins.match(line).hasMatch() && matcher.ends.match(line).hasMatch());
        }
        if (background.first().begins.match(line).hasMatch()) {
            EXPECT_FALSE(running) << "a run begins inside another";
            runs.append(QList<Found>());
            running = true;
        } else if (background.first().ends.match(line).hasMatch()) {
            EXPECT_TRUE(running) << "a run ends that did not begin";
            running = false;
        } else if (const std::optional<Found> problem = readLine(background, line)) {
            EXPECT_TRUE(running) << "a problem outside a run";
            if (!runs.isEmpty())
                runs.last().append(*problem);
        }
    }
    EXPECT_EQ(runs, (QList<QList<Found>>{expectedProblems(), {}})) << output.toStdString();
    for (const Matcher& matcher : background) {
        EXPECT_EQ(matcher.begins.pattern(), background.first().begins.pattern());
        EXPECT_EQ(matcher.ends.pattern(), background.first().ends.pattern());
    }
}
#endif

// A run of the game as a task of an editor: its warnings in the sources are what the problem
// matcher finds, each once; the counts at the end are no problem to it, nor to vim.
TEST(GameRunOutput, TheGamesWarningsGiveTheProblemMatcherEachFunctionOnce) {
    GameFolder game;
    game.write("UT2004.ini", "[Editor.EditorEngine]\r\nEditPackages=Core\r\n\r\n");
    const QString sources = game.rootPath() + "/src/MyPkg";
    testfiles::writeBytes(sources + "/Classes/MyMutator.uc", standin::MyMutatorSource);
    testfiles::writeBytes(sources + "/Classes/MyController.uc", standin::MyControllerSource);
    game.installGame(standin::gameScript());
    const Outcome run = brevlon({"run", "-q", "--game", game.directory(), "--sources", sources, "DM-Rankin"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();

    const QRegularExpression gcc(
        QStringLiteral("^(.*?):(\\d+):(\\d*):?\\s+(?:fatal\\s+)?(warning|error):\\s+(.*)$"));
    const QRegularExpression fileAndLine(QStringLiteral(":\\d+:"));
    const QString mutator = QDir::toNativeSeparators(sources + "/Classes/MyMutator.uc");
    const QString controller = QDir::toNativeSeparators(sources + "/Classes/MyController.uc");
    QList<QStringList> found;
    for (const QString& line : (run.out + run.err).split('\n', Qt::SkipEmptyParts)) {
        SCOPED_TRACE(line.toStdString());
        const QRegularExpressionMatch match = gcc.match(line);
        if (match.hasMatch())
            found.append({match.captured(1), match.captured(2), match.captured(4), match.captured(5)});
        else
            EXPECT_FALSE(fileAndLine.match(line).hasMatch());
    }
    EXPECT_EQ(found,
              (QList<QStringList>{
                  {mutator, QString::number(standin::ModifyPlayerLine), "warning",
                   "Accessed None 'PlayerReplicationInfo' in MyPkg.MyMutator.ModifyPlayer"},
                  {controller, QString::number(standin::BeginStateLine), "warning",
                   "Accessed None 'PlayerReplicationInfo' in MyPkg.MyController.Spectating.BeginState"},
                  {mutator, QString::number(standin::TickLine), "warning",
                   "Accessed array 'Scores' out of bounds (1/0) in MyPkg.MyMutator.Tick"}}));
}
