#pragma once

#include "app/SettingsFile.h"
#include "compile/CompileHost.h"
#include "compile/CompileRequest.h"
#include "compile/Problems.h"
#include "compile/WarningSources.h"
#include "viewers/ViewerHost.h"

#include <QMainWindow>
#include <QPointer>

class CompileActivity;
class CompileJob;
class ConsoleView;
class GameRunJob;
struct CompilePlan;
struct RunResult;
struct CommandResult;
struct DroppedGame;
class ErrorNavigation;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
namespace platform {
class TerminationNotifier;
}

// The main window: the input fields every command reads, the console box, the log list, the command
// buttons and the menus. Constructing it restores the fields from the settings file and fills the
// log list; closing it saves the settings, and stops a compile or a game that runs.
class MainWindow : public QMainWindow, public CompileHost, public ViewerHost {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // CompileHost
    bool confirm(const Message& question) override;
    std::unique_ptr<OutputSink> openOutput() override;
    bool stopRequested() const override;

    // ViewerHost
    modUCC::Installation installation() const override;
    QString iniText() const override;
    QString logListText() const override;
    void setSelectedLog(const QString& name) override;
    QString portLogPath() const override;

    // Takes the first of the folders and files that names a game, as a drop of them on the window
    // would ("brevlon PATH...").
    void openPaths(const QStringList& paths);

    // SelectedLog
    QString selectedLog() const;
    // The last compile failure shown this session; empty at start.
    QString lastError() const;
    void setLastError(const QString& text);

    // Refills the Available Logs list with the ".log" files of the directory text followed by
    // "System\".
    void refreshLogList();
    // Writes the settings file, unless it could not be read at the start and Reset Defaults has not
    // replaced it since.
    void saveSettings();

    // Starts a compile command with the fields as they are now, unless one runs already; its
    // result's messages are shown once its compiler has ended. The window is busy meanwhile.
    void runCompileCommand(CompileCommand command);
    // Whether a compile command's compiler runs.
    bool compileRunning() const;
    // "Run" (F5): compiles the package when its sources changed since it was built (as
    // --if-changed decides), then, unless the compile failed, starts the game (or its dedicated
    // server) with the URL of Run Settings, its output and log streaming into the console. The
    // game runs until it is quit or stopped.
    void runGame();
    // Whether the game, or its server, that Run started runs.
    bool gameRunning() const;
    // From now on SIGTERM and SIGHUP (a logout, "kill", a closed terminal) end the program as
    // closing the window does: a running compiler and what it started are ended, the settings are
    // saved, and the program quits. For the program's one window.
    void quitOnTerminationSignals();
    // Whether such a signal came: the window has closed, and no event loop is to run any more.
    bool quitting() const;
    // The folder of the package's sources kept outside the game, as dropped last; empty for none.
    QString sourceFolder() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createMenus();
    void setTabOrderChain();
    void restoreSettings();
    // Tells that the settings file could not be read, and keeps it from being saved over.
    void keepUnreadableSettings(const settingsfile::StoredLines& stored);
    // At the first start, when the default directory names no folder: the first installation
    // found instead, and where it was found on the console's first line.
    void offerFoundInstallation();
    void fillInstallationsMenu();

    void fixDirectorySlashes();
    void cleanUpDirectory();
    void stripPackagePath();
    void displayLastError();
    void resetDefaults();
    void showAbout();
    void logEntryChosen();
    void chooseDirectory();
    void takeGameFolder(const QString& directory, const QString& package);
    void takeDrop(const DroppedGame& game);
    void setSourceFolder(const QString& folder);
    void stopCompiling();
    void quitForTermination();
    void reportSaveFailure(const QString& message);
    CompileRequest takeRequest(CompileCommand command) const;
    void compileFinished(const CommandResult& result);
    void startCompile(CompilePlan plan);
    void startGame(const QList<RequestedPackage>& packages);
    void gameFinished(const RunResult& result);
    void appendToConsole(const QStringList& lines);
    void editRunSettings();
    void setDedicatedServer(bool server);
    void showResult(const CommandResult& result);
    void reportStopped();
    std::optional<Problem> problemOn(QStringView line) const;

    QWidget* m_client = nullptr;
    QFrame* m_bottomRule = nullptr;
    QFrame* m_middleRule = nullptr;
    QFrame* m_topRule = nullptr;
    QLabel* m_packageLabel = nullptr;
    QLabel* m_directoryLabel = nullptr;
    QLabel* m_customIniLabel = nullptr;
    QLabel* m_consoleLabel = nullptr;
    QLabel* m_logListLabel = nullptr;
    QLineEdit* m_directoryBox = nullptr;
    QLineEdit* m_customIniBox = nullptr;
    QLineEdit* m_packageBox = nullptr;
    QCheckBox* m_deleteOldPackageBox = nullptr;
    QCheckBox* m_addToEditPackagesBox = nullptr;
    QPushButton* m_compileButton = nullptr;
    QPushButton* m_defaultMakeButton = nullptr;
    ConsoleView* m_console = nullptr;
    QComboBox* m_logList = nullptr;
    QPushButton* m_viewLogButton = nullptr;
    QPushButton* m_lastErrorButton = nullptr;
    QPushButton* m_uccLogButton = nullptr;
    QPushButton* m_packageListButton = nullptr;
    QAction* m_compileItem = nullptr;
    QAction* m_resetItem = nullptr;
    QAction* m_packageListItem = nullptr;
    QAction* m_stopItem = nullptr;
    QAction* m_runItem = nullptr;
    QAction* m_serverItem = nullptr;
    QMenu* m_installationsMenu = nullptr;
    std::unique_ptr<CompileActivity> m_activity;
    ErrorNavigation* m_errorNavigation = nullptr;
    platform::TerminationNotifier* m_terminationNotifier = nullptr;

    QString m_selectedLog;
    QString m_lastError;
    QString m_portLog;
    QString m_sourceFolder;
    bool m_settingsKept = false; // the settings file could not be read: until Reset Defaults, it stays
    bool m_terminating = false;  // a signal ends the program: nobody is left to answer a box
    QPointer<CompileJob> m_job;
    ConsoleProblems m_lastRunProblems; // of the last compile that ended
    QPointer<GameRunJob> m_gameJob;
    FoundWarnings m_lastGameWarnings; // of the last game that ended
    // The compile running is Run's: the game follows it, with these packages' sources
    std::optional<QList<RequestedPackage>> m_runAfterCompile;
};
