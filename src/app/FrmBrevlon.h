#pragma once

#include "compile/CompileCommands.h"
#include "compile/CompileHost.h"
#include "viewers/ViewerHost.h"

#include <QMainWindow>
#include <functional>

class CompileActivity;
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
// log list; closing it saves the settings.
class FrmBrevlon : public QMainWindow, public CompileHost, public ViewerHost {
    Q_OBJECT

public:
    explicit FrmBrevlon(QWidget* parent = nullptr);
    ~FrmBrevlon() override;

    // CompileHost and ViewerHost
    QString directoryText() const override;
    QString iniText() const override;
    void setIniText(const QString& text) override;
    QString packageText() const override;
    bool deleteChecked() const override;
    bool editPackagesChecked() const override;
    bool compiling() const override;
    void setCompiling(bool compiling) override;
    std::unique_ptr<OutputSink> openOutput() override;
    void showMessage(const platform::MessageRequest& message) override;
    using CompileHost::showMessage;
    bool confirm(const QString& text, const QString& caption) override;
    void setLastError(const QString& text) override;
    bool stopRequested() const override;
    QString logListText() const override;
    QString selectedLog() const override;
    void setSelectedLog(const QString& name) override;
    QString portLogPath() const override;

    // Takes the first of the folders and files that names a game, as a drop of them on the window
    // would ("brevlon PATH...").
    void openPaths(const QStringList& paths);

    // True once the user closed the window while a compile ran.
    bool closeRequested() const;
    // The last compile failure shown this session; empty at start.
    QString lastError() const;

    // Refills cmbLogs with the ".log" files of the directory text followed by "System\".
    void RefreshLogList();
    void SaveSettings();

    // Runs a compile command; a close of the window meanwhile is carried out once the outermost
    // command has returned. From the compiler's start to the command's end the window is busy.
    void runCompileCommand(const std::function<CommandResult(CompileHost&)>& command);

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
    void reportStopped();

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
    int m_commandDepth = 0;
    bool m_closeRequested = false;
    bool m_stopRequested = false;
    int m_runs = 0; // compiler runs begun, counted to refill the log list after each
};
