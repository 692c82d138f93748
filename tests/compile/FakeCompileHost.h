#pragma once

#include "compile/CompileHost.h"

#include <QPlainTextEdit>
#include <QString>
#include <ostream>

// Readable texts in the failure messages of the tests.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The main window's part that the compile commands see: plain fields and a real console box.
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

    QString directoryText() const override { return directory; }
    QString iniText() const override { return ini; }
    void setIniText(const QString& text) override { ini = text; }
    QString packageText() const override { return package; }
    bool deleteChecked() const override { return deleteBox; }
    bool editPackagesChecked() const override { return editPackages; }
    bool compiling() const override { return compilingFlag; }
    void setCompiling(bool compiling) override { compilingFlag = compiling; }
    QPlainTextEdit* consoleBox() override { return m_box; }
    bool closeRequested() const override { return closing; }

    QString boxText() const { return m_box->toPlainText(); }

private:
    QPlainTextEdit m_ownBox;
    QPlainTextEdit* m_box;
};
