#pragma once

#include "app/ConsoleFeed.h"
#include "compile/CompileHost.h"
#include "platform/MessageBoxes.h"

#include <QPlainTextEdit>
#include <QString>
#include <ostream>

// Readable texts in the failure messages of the tests.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The window's part that the compile commands see: plain fields, a real console box fed as the
// window feeds it, and the message boxes of the platform layer (scripted in the tests).
class FakeCompileHost : public CompileHost {
public:
    explicit FakeCompileHost(QPlainTextEdit* sharedBox = nullptr)
        : m_box(sharedBox ? sharedBox : &m_ownBox) {}

    QString directory;
    QString ini;
    QString package;
    bool deleteBox = false;
    bool editPackages = false;
    bool compilingFlag = false;
    bool closing = false;
    QString lastError;

    QString directoryText() const override { return directory; }
    QString iniText() const override { return ini; }
    void setIniText(const QString& text) override { ini = text; }
    QString packageText() const override { return package; }
    bool deleteChecked() const override { return deleteBox; }
    bool editPackagesChecked() const override { return editPackages; }
    bool compiling() const override { return compilingFlag; }
    void setCompiling(bool compiling) override { compilingFlag = compiling; }
    std::unique_ptr<OutputSink> openOutput() override { return std::make_unique<ConsoleFeed>(m_box); }
    void showMessage(const platform::MessageRequest& message) override {
        platform::messageBoxes().show(message);
    }
    using CompileHost::showMessage;
    bool confirm(const QString& text, const QString& caption) override {
        return platform::askYesNo(text, caption);
    }
    void setLastError(const QString& text) override { lastError = text; }
    bool stopRequested() const override { return closing; }

    QPlainTextEdit* consoleBox() { return m_box; }
    QString boxText() const { return m_box->toPlainText(); }

private:
    QPlainTextEdit m_ownBox;
    QPlainTextEdit* m_box;
};
