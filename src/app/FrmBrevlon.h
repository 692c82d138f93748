#pragma once

#include "compile/CompileHost.h"
#include "compile/CompileRequest.h"
#include "compile/Problems.h"
#include "viewers/ViewerHost.h"

#include <QMainWindow>
#include <QPointer>

class CompileActivity;
class CompileJob;
struct CommandResult;
class ErrorNavigation;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The main window: the input fields every command reads, the console box, the log list, the command
// buttons and the menus. Constructing it restores the fields from the settings file and fills the
// log list; closing it saves the settings, and stops a compile that runs.
class FrmBrevlon : public QMainWindow, public CompileHost, public ViewerHost {
    Q_OBJECT

public:
    explicit FrmBrevlon(QWidget* parent = nullptr);
    ~FrmBrevlon() override;

    // CompileHost
    bool confirm(const Message& question) override;
    std::unique_ptr<OutputSink> openOutput() override;

    // ViewerHost
    QString directoryText() const override;
    QString iniText() const override;
    QString logListText() const override;
    void setSelectedLog(const QString& name) override;
    QString portLogPath() const override;

    // SelectedLog
    QString selectedLog() const;
    // The last compile failure shown this session; empty at start.
    QString lastError() const;
    void setLastError(const QString& text);

    // Refills cmbLogs with the ".log" files of the directory text followed by "System\".
    void RefreshLogList();
    void SaveSettings();

    // Starts a compile command with the fields as they are now, unless one runs already; its
    // result's messages are shown once its compiler has ended. The window is busy meanwhile.
    void runCompileCommand(CompileCommand command);
    // Whether a compile command's compiler runs.
    bool compileRunning() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createMenus();
    void setTabOrderChain();
    void restoreSettings();

    void FixDirectorySlashes();
    void CleanUpDirectory();
    void StripPackagePath();
    void DisplayLastError();
    void ResetDefaults();
    void ShowAbout();
    void logEntryChosen();
    void ChooseDirectory();
    void takeGameFolder(const QString& directory, const QString& package);
    void StopCompiling();
    CompileRequest takeRequest(CompileCommand command) const;
    void compileFinished(const CommandResult& result);
    void showResult(const CommandResult& result);
    void reportStopped();
    std::optional<Problem> problemOn(QStringView line) const;

    QWidget* m_client = nullptr;
    QFrame* m_line1 = nullptr;
    QFrame* m_line2 = nullptr;
    QFrame* m_line3 = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_lblOutput = nullptr;
    QLabel* m_lblAvailLogs = nullptr;
    QLineEdit* m_txtDirectory = nullptr;
    QLineEdit* m_txtIni = nullptr;
    QLineEdit* m_txtCustomU = nullptr;
    QCheckBox* m_chkDelete = nullptr;
    QCheckBox* m_chkEditPackages = nullptr;
    QPushButton* m_cmdCustomFile = nullptr;
    QPushButton* m_cmdDefaultMake = nullptr;
    QPlainTextEdit* m_txtOutput = nullptr;
    QComboBox* m_cmbLogs = nullptr;
    QPushButton* m_cmdViewLog = nullptr;
    QPushButton* m_cmdLastError = nullptr;
    QPushButton* m_cmdUccLog = nullptr;
    QPushButton* m_cmdEditPackages = nullptr;
    QAction* m_mnuReset = nullptr;
    QAction* m_mnuEditPackages = nullptr;
    QAction* m_mnuStop = nullptr;
    std::unique_ptr<CompileActivity> m_activity;
    ErrorNavigation* m_errorNavigation = nullptr;

    QString m_selectedLog;
    QString m_lastError;
    QString m_portLog;
    bool m_compiling = false;
    QPointer<CompileJob> m_job;
    ConsoleProblems m_lastRunProblems; // of the last compile that ended
};
