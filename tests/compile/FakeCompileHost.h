#pragma once

#include "app/WindowWords.h"
#include "compile/CommandResult.h"
#include "compile/CompileHost.h"
#include "compile/CompileJob.h"
#include "compile/CompilePlan.h"
#include "platform/MessageBoxes.h"

#include <QEventLoop>
#include <QPointer>
#include <QString>
#include <functional>
#include <ostream>

// Readable texts in the failure messages of the tests.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Keeps what a run writes, as it arrives.
class TextSink : public OutputSink {
public:
    explicit TextSink(QString& text) : m_text(text) {}
    void write(const QString& text) override { m_text += text; }
    void finish() override {}

private:
    QString& m_text;
};

// A front end as the compile commands see it: plain fields, a plain output, and the message boxes
// of the platform layer (scripted in the tests). It runs a command as the window does: prepares it,
// runs its job to the end under an event loop, then shows the result's messages.
class FakeCompileHost : public CompileHost {
public:
    QString directory;
    QString ini;
    QString package;
    QString sourceFolder; // of the package, kept outside the game
    bool deleteBox = false;
    bool editPackages = false;
    QString lastError;
    QString output;           // what the last run wrote; a run whose compiler starts clears it
    QPointer<CompileJob> job; // while one runs

    bool confirm(const Message& question) override {
        return platform::askYesNo(question.text(), question.caption);
    }
    std::unique_ptr<OutputSink> openOutput() override {
        output.clear();
        return std::make_unique<TextSink>(output);
    }

    CompileRequest request(CompileCommand command) const {
        CompileRequest r;
        r.command = command;
        r.words = windowWords();
        r.directory = directory;
        r.customIni = ini;
        r.packages = {RequestedPackage{package, sourceFolder}};
        r.deleteOldPackage = deleteBox;
        r.addToEditPackages = editPackages;
        return r;
    }

    // Runs the plan's job to its end; its result, not shown.
    CommandResult runPlan(const CompilePlan& plan) {
        CommandResult result;
        CompileJob running(plan, *this);
        job = &running;
        QEventLoop loop;
        QObject::connect(&running, &CompileJob::finished, [&](const CommandResult& finished) {
            result = finished;
            loop.quit();
        });
        running.start();
        if (running.isRunning())
            loop.exec();
        job = nullptr;
        return result;
    }

    // Shows the result as the window does.
    void show(const CommandResult& result) {
        if (!result.lastError.isEmpty())
            lastError = result.lastError;
        for (const Message& message : result.messages)
            platform::messageBoxes().show(message.request());
    }

    CommandResult run(CompileCommand command) {
        const CompileRequest taken = request(command);
        const Preparation preparation = prepareCompile(taken, findInstallation(taken), *this);
        ini = preparation.customIni;
        const CommandResult result = preparation.plan ? runPlan(*preparation.plan) : preparation.result;
        show(result);
        return result;
    }
    CommandResult compilePackage() { return run(CompileCommand::CompilePackage); }
    CommandResult defaultMake() { return run(CompileCommand::DefaultMake); }
};
