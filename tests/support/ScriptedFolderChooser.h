#pragma once

#include "platform/FolderChooser.h"

#include <QStringList>

// Answers the folder chooser with a folder the test names (empty: cancelled) and records where each
// one started; install it for the test's lifetime.
class ScriptedFolderChooser : public platform::FolderChooser {
public:
    explicit ScriptedFolderChooser(QString answer) : m_answer(std::move(answer)) {
        platform::installFolderChooser(this);
    }
    ~ScriptedFolderChooser() override { platform::installFolderChooser(nullptr); }
    ScriptedFolderChooser(const ScriptedFolderChooser&) = delete;
    ScriptedFolderChooser& operator=(const ScriptedFolderChooser&) = delete;

    QString chooseFolder(const QString& caption, const QString& startFolder) override {
        m_captions.append(caption);
        m_startFolders.append(startFolder);
        return m_answer;
    }
    const QStringList& captions() const { return m_captions; }
    const QStringList& startFolders() const { return m_startFolders; }

private:
    QString m_answer;
    QStringList m_captions;
    QStringList m_startFolders;
};
