/*
 * Builds the main window and drives compiles and game runs from it. The fields are gathered into a
 * request, a preparation turns that into a plan or a result to show, and a job then carries out
 * the plan while the window stays responsive. At most one job exists at a time: m_job for a
 * compile or m_gameJob for a run, and the job pointers also decide which problems a console line
 * is looked up in. The finished handlers keep what the job found, drop the job and show the
 * result; after a compile begun by Run they start the game instead. Fields and the selected log go
 * through the settings file, the other choices through preferences.
 */
#include "app/MainWindow.h"

#include "BrevlonVersion.h"
#include "app/CompileActivity.h"
#include "app/ConsoleFeed.h"
#include "app/ConsoleView.h"
#include "app/ErrorNavigation.h"
#include "app/FolderDrop.h"
#include "app/RunSettings.h"
#include "app/SettingsFile.h"
#include "app/SourceEditor.h"
#include "app/WindowGeometry.h"
#include "app/WindowWords.h"
#include "compile/CommandResult.h"
#include "compile/CompileJob.h"
#include "compile/CompilePlan.h"
#include "compile/GameRun.h"
#include "compile/GameRunJob.h"
#include "gamefiles/FoundInstallations.h"
#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"
#include "platform/FolderChooser.h"
#include "platform/MessageBoxes.h"
#include "platform/Preferences.h"
#include "platform/SourceLink.h"
#include "platform/StandardStreams.h"
#include "platform/TerminationNotifier.h"
#include "platform/widgets/AppIcon.h"
#include "platform/widgets/DesignLayout.h"
#include "viewers/LogViewer.h"
#include "viewers/PackageListWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>

namespace {

// These values fill the fields when no usable settings were stored, stand in for single stored
// fields that are empty, and are what Reset Defaults returns to.
const QString DefaultDirectory = QStringLiteral("C:\\UT2004\\");
const QString DefaultPackage = QStringLiteral("fake.u");
const QString DefaultLog = QStringLiteral("UCC.log");
// In brevlon.conf: the folder of a package's sources kept outside the game.
const QString SourceFolderKey = QStringLiteral("sources/folder");
// In brevlon.conf: whether Run starts the game's dedicated server instead of the game.
const QString DedicatedServerKey = QStringLiteral("run/server");
const QString StopCompilingCaption = QStringLiteral("S&top Compiling");

using platform::designFont;
using platform::fitCaption;
using platform::twipsRect;
constexpr auto px = platform::twipsToPixels;

// The parent owns the new widget, so callers keep the pointer but never delete it. The geometry is
// in pixels; callers convert the design's twips first.
template <typename W> W* place(QWidget* parent, const char* name, const QRect& geometry) {
    auto* widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// A separator line between two points of the same height, one pixel thick.
QFrame* placeLine(QWidget* parent, const char* name, int x1, int y, int x2) {
    // Both ends are converted separately and then subtracted, so the line ends exactly at px(x2).
    // Converting the difference x2 - x1 could round to another pixel.
    auto* line = place<QFrame>(parent, name, QRect(px(x1), px(y), px(x2) - px(x1), 1));
    // The frame draws nothing itself; the one pixel high rectangle is visible only through its
    // filled background, so both the auto fill and the palette colour are needed.
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor(128, 128, 128));
    line->setPalette(palette);
    return line;
}

QLabel* placeLabel(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
    auto* label = place<QLabel>(parent, name, geometry);
    label->setText(caption);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fitCaption(label, geometry.width());
    return label;
}

QLineEdit* placeTextBox(QWidget* parent, const char* name, const QRect& geometry, const QString& tooltip) {
    auto* box = place<QLineEdit>(parent, name, geometry);
    box->setFont(designFont(9.75));
    box->setToolTip(tooltip);
    return box;
}

QPushButton* placeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
    auto* button = place<QPushButton>(parent, name, geometry);
    button->setText(caption);
    button->setAutoDefault(false);
    return button;
}

QCheckBox* placeCheckBox(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
    auto* box = place<QCheckBox>(parent, name, geometry);
    box->setText(caption);
    // Both check boxes start checked in every session: restoreSettings does not touch them and
    // saveSettings does not store them.
    box->setChecked(true);
    fitCaption(box, geometry.width());
    return box;
}

// Focus moves that leave a box for good; a menu or another window taking the keyboard does not.
bool isRealFocusMove(Qt::FocusReason reason) {
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

} // namespace

// The order of the calls matters. The menus use the error navigation made with the controls, and
// the activity needs both the buttons and the menu items. The settings have to be restored before
// the log list is filled, because the list is read from the directory box and selects the entry
// named by m_selectedLog.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmBrevlon"));
    setWindowTitle(QStringLiteral("Simple UCC compiling"));
    setWindowIcon(brevlonIcon());
    // Labels, check boxes and buttons use the designed default font
    setFont(designFont(8.25));

    createControls();
    createMenus();
    setTabOrderChain();
    m_activity = std::make_unique<CompileActivity>(
        this, m_console, QList<QWidget*>{m_compileButton, m_defaultMakeButton, m_packageListButton},
        QList<QAction*>{m_compileItem, m_resetItem, m_packageListItem, m_runItem}, m_stopItem);
    // Created after the controls, because the filter looks for the children that accept drops in
    // its constructor. The window is its parent and deletes it.
    new FolderDropFilter(this, [this](const DroppedGame& game) { takeDrop(game); });

    // The designed client area lies below the menu bar
    resize(px(5835), px(5670) + menuBar()->sizeHint().height());
    if (const QScreen* screen = QApplication::primaryScreen())
        setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
    // Comes after the centred default placement, so that a restored geometry has the last word.
    restoreWindowGeometry(this);

    restoreSettings();
    m_sourceFolder = platform::preference(SourceFolderKey).toString();
    refreshLogList();
    m_directoryBox->setFocus();
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls() {
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);
    QWidget* c = m_client;

    m_topRule = placeLine(c, "Line3", 0, 120, 5880);
    m_directoryLabel =
        placeLabel(c, "Label2", QStringLiteral("UT Directory"), twipsRect(120, 285, 2655, 255));
    m_directoryBox = placeTextBox(c, "TxtDirectory", twipsRect(2160, 240, 3495, 375),
                                  QStringLiteral("The directory your game is installed in"));
    m_customIniLabel =
        placeLabel(c, "Label3", QStringLiteral("Custom Configuration File"), twipsRect(120, 795, 1935, 255));
    m_customIniBox = placeTextBox(c, "TxtINI", twipsRect(2160, 720, 3495, 405),
                                  QStringLiteral("The .ini file that you want to use to compile"));
    m_packageLabel =
        placeLabel(c, "Label1", QStringLiteral("Name of Package"), twipsRect(120, 1275, 2175, 255));
    m_packageBox = placeTextBox(c, "TxtCustomU", twipsRect(2160, 1200, 3495, 405), QString());
    // Only a placeholder: each path through restoreSettings sets this box again before the
    // constructor ends.
    m_packageBox->setText(QStringLiteral("test.u"));
    m_deleteOldPackageBox =
        placeCheckBox(c, "chkDelete", QStringLiteral("Delete If Exists"), twipsRect(120, 1840, 2295, 255));
    m_addToEditPackagesBox = placeCheckBox(c, "chkEditPackages", QStringLiteral("Add to EditPackages"),
                                           twipsRect(1800, 1840, 1815, 255));
    m_compileButton =
        placeButton(c, "cmdCustomFile", QStringLiteral("Compile File"), twipsRect(3720, 1800, 1935, 375));
    m_middleRule = placeLine(c, "Line2", 120, 2280, 5640);
    m_defaultMakeButton = placeButton(c, "cmdDefaultMake", QStringLiteral("Run default UCC Make"),
                                      twipsRect(3120, 2400, 2535, 375));
    m_consoleLabel =
        placeLabel(c, "lblOutput", QStringLiteral("Console Output"), twipsRect(120, 2520, 2055, 255));
    m_consoleLabel->setFont(designFont(8.25, true));
    m_console = place<ConsoleView>(c, "TxtOutput", twipsRect(120, 2880, 5535, 2295));
    // The compiler lines up its heading rules in columns
    m_console->setFont(platform::fixedPitchFont());
    m_console->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_console->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_console->setAccessibleName(QStringLiteral("Console Output"));
    // A line that the user types names a problem only when the run printed it
    m_console->setProblemLookup([this](QStringView line) { return problemOn(line); });
    m_errorNavigation = new ErrorNavigation(m_console);
    m_logList = place<QComboBox>(c, "cmbLogs", twipsRect(1320, 5280, 2295, 315));
    m_logList->setEditable(true);
    m_logList->setInsertPolicy(QComboBox::NoInsert);
    // What the user types stays as typed: no completion, and no entry selected for a typed name
    auto* noCompletion = new QCompleter(QStringList(), m_logList);
    noCompletion->setCaseSensitivity(Qt::CaseSensitive);
    m_logList->setCompleter(noCompletion);
    // The null slot removes all connections from this signal to the combo box, among them Qt's
    // own, which would select the entry that matches the typed text. It has to follow setEditable,
    // which creates the line edit.
    disconnect(m_logList->lineEdit(), SIGNAL(editingFinished()), m_logList, nullptr);
    m_logListLabel =
        placeLabel(c, "lblAvailLogs", QStringLiteral("Available Logs:"), twipsRect(120, 5320, 1455, 255));
    // The designed width of 1455 from 120 on would reach to 1575, past the left edge of the list
    // at 1320. The caption is therefore fitted again, to end two pixels before the list.
    fitCaption(m_logListLabel, m_logList->x() - m_logListLabel->x() - 2);
    m_viewLogButton =
        placeButton(c, "cmdViewLog", QStringLiteral("View Log"), twipsRect(3720, 5275, 1935, 315));
    m_bottomRule = placeLine(c, "Line1", 120, 5880, 5640);
    m_lastErrorButton =
        placeButton(c, "cmdLastError", QStringLiteral("Display Last Error"), twipsRect(120, 6000, 1575, 375));
    m_uccLogButton =
        placeButton(c, "cmdUccLog", QStringLiteral("Load UCC.log"), twipsRect(2085, 6000, 1215, 375));
    m_packageListButton = placeButton(c, "cmdEditPackages", QStringLiteral("View Package List"),
                                      twipsRect(3720, 6000, 1935, 375));

    // Extra height first brings the bottom row into view (its bottom, 6000 + 375, plus the designed
    // margin of 75 below the log list); only height beyond that goes to the console
    auto* growth = new GrowingLayout(c, QSize(px(5835), px(5670)), px(6375 + 75));
    // In the design the client area is 5670 high while the bottom row starts at 6000, so that row
    // is out of view at first. The first 780 twips of extra height, up to 6450, go to showing it.
    const auto grow = [growth](int rules, std::initializer_list<QWidget*> controls) {
        for (QWidget* control : controls)
            growth->add(control, rules);
    };
    using G = GrowingLayout;
    grow(G::Wider, {m_topRule, m_middleRule, m_directoryBox, m_customIniBox, m_packageBox});
    grow(G::FollowRight, {m_compileButton, m_defaultMakeButton});
    grow(G::Wider | G::Taller, {m_console});
    grow(G::FollowBottom, {m_logListLabel, m_lastErrorButton, m_uccLogButton});
    grow(G::Wider | G::FollowBottom, {m_logList, m_bottomRule});
    grow(G::FollowRight | G::FollowBottom, {m_viewLogButton, m_packageListButton});

    // The labels name their boxes for screen readers
    m_directoryLabel->setBuddy(m_directoryBox);
    m_customIniLabel->setBuddy(m_customIniBox);
    m_packageLabel->setBuddy(m_packageBox);
    m_consoleLabel->setBuddy(m_console);
    m_logListLabel->setBuddy(m_logList);
    m_directoryBox->setAccessibleName(m_directoryLabel->text());
    m_customIniBox->setAccessibleName(m_customIniLabel->text());
    m_packageBox->setAccessibleName(m_packageLabel->text());
    m_logList->setAccessibleName(m_logListLabel->text());

    // textChanged also fires when code sets the text, so folders that are restored, dropped or
    // chosen from a menu get their slashes fixed as typed ones do.
    connect(m_directoryBox, &QLineEdit::textChanged, this, [this] { fixDirectorySlashes(); });
    // The two filtered boxes tidy their text when the focus leaves them; see eventFilter.
    m_directoryBox->installEventFilter(this);
    m_packageBox->installEventFilter(this);

    connect(m_compileButton, &QPushButton::clicked, this,
            [this] { runCompileCommand(CompileCommand::CompilePackage); });
    connect(m_defaultMakeButton, &QPushButton::clicked, this,
            [this] { runCompileCommand(CompileCommand::DefaultMake); });
    connect(m_viewLogButton, &QPushButton::clicked, this, [this] { viewSelectedLog(*this); });
    connect(m_uccLogButton, &QPushButton::clicked, this, [this] { viewUccLog(*this); });
    connect(m_lastErrorButton, &QPushButton::clicked, this, [this] { displayLastError(); });
    connect(m_packageListButton, &QPushButton::clicked, this, [this] { showPackageList(*this, this); });
    // activated comes only from the user; refreshLogList calls the handler itself when it selects
    connect(m_logList, &QComboBox::activated, this, [this] { logEntryChosen(); });
}

void MainWindow::createMenus() {
    // Returns the action so that a caller can keep it or set a shortcut on it directly. The menu
    // owns the action, and the window as the connection's context ends the connection when it is
    // destroyed.
    auto addAction = [this](QMenu* menu, const char* name, const QString& caption, auto handler) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    auto addSeparator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QLatin1String(name));
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addAction(file, "mnuChooseDirectory", QStringLiteral("&Choose UT Directory..."), [this] {
        chooseDirectory();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_installationsMenu = file->addMenu(QStringLiteral("&Installations Found"));
    m_installationsMenu->setObjectName(QStringLiteral("mnuInstallations"));
    m_installationsMenu->menuAction()->setObjectName(QStringLiteral("mnuInstallations"));
    // Looked for again each time the menu opens: a game installed meanwhile is there too
    connect(m_installationsMenu, &QMenu::aboutToShow, this, [this] { fillInstallationsMenu(); });
    m_resetItem = addAction(file, "mnuReset", QStringLiteral("&Reset Defaults"), [this] { resetDefaults(); });
    addSeparator(file, "mnuDash");
    addAction(file, "mnuQuit", QStringLiteral("&Quit"), [this] {
        close();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* actions = menuBar()->addMenu(QStringLiteral("&Actions"));
    actions->setObjectName(QStringLiteral("mnuActions"));
    m_compileItem = addAction(actions, "mnuCompileFile", QStringLiteral("&Compile File"),
                              [this] { runCompileCommand(CompileCommand::CompilePackage); });
    m_compileItem->setShortcut(QKeySequence(Qt::Key_F7));
    m_packageListItem = addAction(actions, "mnuEditPackages", QStringLiteral("View &EditPackages"),
                                  [this] { showPackageList(*this, this); });
    addSeparator(actions, "mnuDash2");
    addAction(actions, "mnuUcc", QStringLiteral("View &UCC.log"), [this] { viewUccLog(*this); });
    addAction(actions, "mnuLastError", QStringLiteral("Display &Last Error"), [this] { displayLastError(); });
    m_errorNavigation->addActions(actions);
    addAction(actions, "mnuSourceEditor", QStringLiteral("&Source Editor..."),
              [] { sourceeditor::choose(); });
    addSeparator(actions, "mnuDash3");
    m_stopItem = addAction(actions, "mnuStop", StopCompilingCaption, [this] { stopCompiling(); });
    m_stopItem->setShortcut(QKeySequence(Qt::Key_Escape));
    addSeparator(actions, "mnuDash4");
    m_runItem = addAction(actions, "mnuRun", QStringLiteral("&Run"), [this] { runGame(); });
    m_runItem->setShortcut(QKeySequence(Qt::Key_F5));
    m_serverItem = addAction(actions, "mnuDedicatedServer", QStringLiteral("Run as &Dedicated Server"),
                             [this](bool checked) { setDedicatedServer(checked); });
    m_serverItem->setCheckable(true);
    // Setting the check mark from code emits toggled but not triggered, so restoring the choice
    // does not run setDedicatedServer and write the preference back.
    m_serverItem->setChecked(platform::preference(DedicatedServerKey).toString() == QLatin1String("true"));
    addAction(actions, "mnuRunSettings", QStringLiteral("Run Settin&gs..."), [this] { editRunSettings(); });

    QMenu* about = menuBar()->addMenu(QStringLiteral("A&bout"));
    about->setObjectName(QStringLiteral("mnuAboutMenu"));
    addAction(about, "mnuAbout", QStringLiteral("&About Me"), [this] { showAbout(); });
}

void MainWindow::setTabOrderChain() {
    const QList<QWidget*> chain = {
        m_directoryBox,  m_customIniBox,      m_packageBox,    m_deleteOldPackageBox, m_addToEditPackagesBox,
        m_compileButton, m_defaultMakeButton, m_viewLogButton, m_packageListButton,   m_lastErrorButton,
        m_uccLogButton,  m_console,           m_logList};
    // setTabOrder links just two widgets, so the pairs are set from front to back: each call
    // places the next widget behind the one placed before it.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
}

void MainWindow::restoreSettings() {
    const settingsfile::StoredLines stored = settingsfile::readStoredLines();
    const QStringList& lines = stored.lines;
    if (stored.outcome == settingsfile::StoredLines::Outcome::Read && lines.size() >= 4) {
        m_selectedLog = lines.value(4);
        m_customIniBox->setText(lines.at(3));
        m_directoryBox->setText(lines.at(2));
        m_packageBox->setText(lines.at(1));
        if (m_directoryBox->text().isEmpty())
            m_directoryBox->setText(DefaultDirectory);
        if (m_packageBox->text().isEmpty())
            m_packageBox->setText(DefaultPackage);
        if (m_selectedLog.isEmpty())
            m_selectedLog = DefaultLog;
        return;
    }
    m_directoryBox->setText(DefaultDirectory);
    m_customIniBox->clear();
    m_packageBox->setText(DefaultPackage);
    m_selectedLog = DefaultLog;
    if (stored.outcome == settingsfile::StoredLines::Outcome::Unreadable) {
        keepUnreadableSettings(stored);
        return;
    }
    // Has to be asked before saveSettings, which creates the file. A file that exists but holds
    // too few lines is thus replaced by the defaults without counting as a first start.
    const bool firstStart = !platform::fileExists(stored.path);
    saveSettings();
    if (firstStart)
        offerFoundInstallation();
}

// Only helps when the default folder does not exist: the first installation found goes into the
// directory box and the console says where it came from. The settings were written just before, so
// the found folder reaches the file with the next save.
void MainWindow::offerFoundInstallation() {
    if (platform::folderExists(DefaultDirectory))
        return;
    const QList<modUCC::FoundInstallation> found = modUCC::findInstallations();
    if (found.isEmpty())
        return;
    const modUCC::FoundInstallation& first = found.first();
    m_directoryBox->setText(first.installation.folder());
    // The three values are passed in one arg call, which replaces the markers in a single pass.
    // With chained calls, a folder whose name contains "%2" would be taken for a marker.
    QString line = QStringLiteral("UT Directory: %1 found at %2 (%3).")
                       .arg(modUCC::gameName(first.installation.game()),
                            modUCC::withoutTrailingSeparator(first.installation.folder()), first.place);
    if (found.size() > 1)
        line += QStringLiteral(" File > Installations Found lists all %1 found.").arg(found.size());
    m_console->setPlainText(line);
}

void MainWindow::fillInstallationsMenu() {
    // Clearing deletes the items of the last opening together with their connections, since the
    // menu owns them.
    m_installationsMenu->clear();
    const QList<modUCC::FoundInstallation> found = modUCC::findInstallations();
    if (found.isEmpty()) {
        // A disabled item tells the user that the search found nothing, where an empty menu would
        // show no reason.
        QAction* none = m_installationsMenu->addAction(QStringLiteral("None found"));
        none->setObjectName(QStringLiteral("mnuNoInstallation"));
        none->setEnabled(false);
        return;
    }
    for (qsizetype i = 0; i < found.size(); ++i) {
        const modUCC::Installation& installation = found.at(i).installation;
        QString folder = modUCC::withoutTrailingSeparator(installation.folder());
        // The first nine get a digit as their access key, as lists of recent files do
        const QString key = i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QString();
        // A single ampersand in a menu caption marks an access key, so those in the folder are
        // doubled: the first item for "C:\A&B" begins with "&1 C:\A&&B". The replacement works on
        // a copy.
        QAction* item = m_installationsMenu->addAction(
            key + QString(folder).replace(QLatin1Char('&'), QLatin1String("&&")) + QStringLiteral(" (") +
            modUCC::gameName(installation.game()) + QLatin1Char(')'));
        item->setObjectName(QStringLiteral("mnuInstallation%1").arg(i + 1));
        // Copied into the handler, because the list of found installations is gone by the time the
        // user picks an item.
        const QString directory = installation.folder();
        connect(item, &QAction::triggered, this, [this, directory] { takeGameFolder(directory, QString()); });
    }
}

// Sets m_settingsKept, which turns saveSettings into a no-op, also when the window closes. The
// fields then keep their changes for this session only, until resetDefaults lifts the flag.
void MainWindow::keepUnreadableSettings(const settingsfile::StoredLines& stored) {
    m_settingsKept = true;
    platform::showMessage(
        QStringLiteral("Unable to read %1: %2\nThe defaults apply; the file is kept as it is "
                       "until Reset Defaults replaces it.")
            .arg(platform::nativePath(stored.path), stored.error),
        platform::MessageIcon::Critical);
}

void MainWindow::saveSettings() {
    // What could not be read is not replaced without the user's word.
    if (m_settingsKept)
        return;
    const QString path = settingsfile::path();
    const settingsfile::StoredValues values{m_packageBox->text(), m_directoryBox->text(),
                                            m_customIniBox->text(), m_selectedLog};
    QString error;
    if (settingsfile::write(path, values, &error))
        return;
    reportSaveFailure(QStringLiteral("Unable to write %1: %2").arg(platform::nativePath(path), error));
}

void MainWindow::reportSaveFailure(const QString& message) {
    // While a signal ends the program nobody is left to answer a box: standard error keeps it
    if (m_terminating)
        platform::writeStandardError(QStringLiteral("brevlon: ") + message + QLatin1Char('\n'));
    else
        platform::showMessage(message, platform::MessageIcon::Critical);
}

// Refills the list from the System folder of the directory box and selects the remembered log if
// it is there. If the folder or the log is missing, the edit text stays empty but m_selectedLog
// keeps its name, so a later refill for another folder can still find it.
void MainWindow::refreshLogList() {
    {
        // Blocked so that emptying the list does not reach anyone listening to its change signals.
        const QSignalBlocker blocker(m_logList);
        m_logList->clear();
        m_logList->setEditText(QString());
    }
    const QString folder = modUCC::appendSystemFolder(m_directoryBox->text());
    if (!platform::folderExists(folder))
        return;
    // Index of the remembered log, or -1 until it turns up. Each added entry puts the current
    // index back to this value, so a log added later does not move the selection.
    int selected = -1;
    for (const QString& name : platform::fileNamesIn(folder)) {
        if (!name.endsWith(QLatin1String(".log"), Qt::CaseInsensitive))
            continue;
        {
            const QSignalBlocker blocker(m_logList);
            m_logList->addItem(name);
            // QComboBox selects the first entry added to an empty list by itself: undo that
            if (m_logList->currentIndex() != selected)
                m_logList->setCurrentIndex(selected);
        }
        // The name has to match in exact letter case, although the extension was accepted in any
        // case. Once an entry is selected, later names are not compared.
        if (selected < 0 && name == m_selectedLog) {
            selected = m_logList->count() - 1;
            m_logList->setCurrentIndex(selected);
            logEntryChosen();
        }
    }
}

void MainWindow::fixDirectorySlashes() {
    // While Compile File runs, the slashes stay as they are typed
    if (m_job && m_job->plan().command == CompileCommand::CompilePackage)
        return;
    const QString text = m_directoryBox->text();
    const QString fixed = modUCC::withDirectorySeparators(text);
    if (fixed == text)
        return;
    // setText moves the caret to the end, which would disturb a user who types in the middle of
    // the path, so the position is put back afterwards.
    const int caret = m_directoryBox->cursorPosition();
    m_directoryBox->setText(fixed); // raises the change event again, which finds nothing left to fix
    m_directoryBox->setCursorPosition(caret);
}

// Runs when the focus leaves the directory box and when a folder is taken from a menu, a drop or
// the command line. The log list is refilled even if the text was already in normal form, since
// the folder's files may have changed.
void MainWindow::cleanUpDirectory() {
    const QString text = m_directoryBox->text();
    const QString normalized = modUCC::NormalizeDir(text);
    if (normalized != text)
        m_directoryBox->setText(normalized);
    refreshLogList();
}

void MainWindow::stripPackagePath() {
    const QString text = m_packageBox->text();
    const QString name = modUCC::lastPathComponent(text);
    if (name != text)
        m_packageBox->setText(name);
}

void MainWindow::displayLastError() {
    // A text of fewer than two characters counts as no error, which covers the empty text at the
    // start of a session.
    if (m_lastError.size() < 2)
        platform::showMessage(QStringLiteral("No compiling error has occured during this session"));
    else
        platform::showMessage(m_lastError);
}

void MainWindow::resetDefaults() {
    m_directoryBox->setText(DefaultDirectory);
    m_customIniBox->clear();
    m_packageBox->setText(DefaultPackage);
    m_selectedLog = DefaultLog;
    m_deleteOldPackageBox->setChecked(true);
    m_addToEditPackagesBox->setChecked(true);
    setSourceFolder(QString());
    // Has to be cleared before saveSettings, which otherwise returns without writing. This is the
    // one place that allows an unreadable settings file to be replaced.
    m_settingsKept = false;
    saveSettings();
}

void MainWindow::showAbout() {
    platform::showMessage(
        QStringLiteral("Brevlon %1\nCompiles UnrealScript packages with the ucc make of the Unreal games.\n\n"
                       "Free software under the GNU General Public License, version 3 or later "
                       "(GPL-3.0-or-later), with no warranty.")
            .arg(QStringLiteral(BREVLON_VERSION)));
}

void MainWindow::logEntryChosen() {
    rememberSelectedLog(*this);
}

void MainWindow::chooseDirectory() {
    const QString chosen = platform::folderChooser().chooseFolder(
        QStringLiteral("Choose UT Directory"), platform::resolvePath(m_directoryBox->text()));
    // An empty result leaves the fields as they are. The empty package passed on means that the
    // package box keeps its text.
    if (!chosen.isEmpty())
        takeGameFolder(chosen, QString());
}

// Sources kept outside a game change only the package and the source folder; the directory box
// keeps the game they are to be compiled with. Other drops set the directory, and also the package
// when they name one. A plain game folder leaves the source folder as it was.
void MainWindow::takeDrop(const DroppedGame& game) {
    if (!game.sourceFolder.isEmpty()) {
        m_packageBox->setText(game.package);
        setSourceFolder(game.sourceFolder);
        return;
    }
    // The package's own folder in the game now: no sources elsewhere stand for it
    if (!game.package.isEmpty())
        setSourceFolder(QString());
    takeGameFolder(game.directory, game.package);
}

void MainWindow::setSourceFolder(const QString& folder) {
    if (folder == m_sourceFolder)
        return;
    // The member is set before the preference is stored, so the folder applies to this session
    // even when storing fails. An empty folder is stored as an invalid QVariant rather than as
    // empty text.
    m_sourceFolder = folder;
    QString message;
    if (!platform::setPreference(SourceFolderKey, folder.isEmpty() ? QVariant() : QVariant(folder), &message))
        platform::showMessage(message, platform::MessageIcon::Critical);
}

QString MainWindow::sourceFolder() const {
    return m_sourceFolder;
}

void MainWindow::openPaths(const QStringList& paths) {
    for (const QString& path : paths) {
        // A drive letter's path stays as it is: on Linux it names a folder of the Wine prefix.
        const bool drivePath = path.size() > 1 && path.at(1) == QLatin1Char(':');
        // Relative paths are resolved against the current directory. On Linux, Qt does not see
        // "C:\UT2004" as absolute and would put the current directory before it, hence the
        // separate test for a drive letter. Paths after the first that names a game are ignored.
        const DroppedGame game = gameFromDroppedPath(
            drivePath || QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
        if (game.namesSomething()) {
            takeDrop(game);
            return;
        }
    }
}

// As if the user had typed the folder (and the package) and left the box.
void MainWindow::takeGameFolder(const QString& directory, const QString& package) {
    if (!package.isEmpty())
        m_packageBox->setText(package);
    m_directoryBox->setText(directory);
    cleanUpDirectory();
}

// At most one of the two jobs exists, because both commands refuse to start while either is set.
// The pointers are not cleared here; the finished handlers do that.
void MainWindow::stopCompiling() {
    if (m_job)
        m_job->stop();
    if (m_gameJob)
        m_gameJob->stop();
}

// Copies the fields into a request, so that edits made while the job runs do not alter what it was
// asked to do.
CompileRequest MainWindow::takeRequest(CompileCommand command) const {
    CompileRequest request;
    request.command = command;
    request.words = windowWords();
    request.directory = m_directoryBox->text();
    request.customIni = m_customIniBox->text();
    const QString package = m_packageBox->text();
    // The sources dropped last stand for the package named after their folder
    const bool elsewhere =
        !m_sourceFolder.isEmpty() &&
        modUCC::lastPathComponent(package).compare(
            platform::folderName(m_sourceFolder) + QStringLiteral(".u"), Qt::CaseInsensitive) == 0;
    // With a source folder ending in "MyPkg", the package "mypkg.u" gets that folder, as letter
    // case does not count, while "Other.u" gets none. The source folder itself stays remembered,
    // so typing the package's name again brings it back into use.
    request.packages = {RequestedPackage{package, elsewhere ? m_sourceFolder : QString()}};
    request.deleteOldPackage = m_deleteOldPackageBox->isChecked();
    request.addToEditPackages = m_addToEditPackagesBox->isChecked();
    request.compiler = platform::preferredCompiler();
    return request;
}

void MainWindow::runCompileCommand(CompileCommand command) {
    if (m_job || m_gameJob)
        return;
    const CompileRequest request = takeRequest(command);
    Preparation preparation = prepareCompile(request, findInstallation(request), *this);
    // The box is rewritten only if the preparation settled on another ini, and also when no plan
    // came of it.
    if (preparation.customIni != request.customIni)
        m_customIniBox->setText(preparation.customIni);
    // Without a plan there is nothing to run, and the result carries the messages that say why.
    if (!preparation.plan) {
        showResult(preparation.result);
        return;
    }
    startCompile(std::move(*preparation.plan));
}

// Forgets the warnings of the last game run, which problemOn would otherwise search first once
// this compile is over. m_job is set and connected before the start, since problemOn and
// openOutput read it and the finished signal must not be missed.
void MainWindow::startCompile(CompilePlan plan) {
    m_activity->begin();
    m_lastGameWarnings = FoundWarnings();
    m_job = new CompileJob(std::move(plan), *this, this);
    connect(m_job, &CompileJob::finished, this, &MainWindow::compileFinished);
    m_job->start();
}

bool MainWindow::compileRunning() const {
    return m_job;
}

// Compiles first if the package changed. A plan means a compile is needed, and the game waits for
// compileFinished; an UpToDate result starts the game at once; any other result is shown and
// nothing runs.
void MainWindow::runGame() {
    if (m_job || m_gameJob)
        return;
    CompileRequest request = takeRequest(CompileCommand::CompilePackage);
    request.onlyIfChanged = true;
    // Run means to compile what changed: no question first
    request.askFirst = false;
    Preparation preparation = prepareCompile(request, findInstallation(request), *this);
    if (preparation.customIni != request.customIni)
        m_customIniBox->setText(preparation.customIni);
    if (preparation.plan) {
        // Kept for compileFinished, which starts the game with these packages if the compile
        // succeeds. An ordinary compile leaves this unset.
        m_runAfterCompile = request.packages;
        startCompile(std::move(*preparation.plan));
    } else if (preparation.result.status == CommandResult::Status::UpToDate) {
        startGame(request.packages);
    } else {
        showResult(preparation.result);
    }
}

bool MainWindow::gameRunning() const {
    return m_gameJob;
}

void MainWindow::startGame(const QList<RequestedPackage>& packages) {
    RunRequest request;
    request.words = windowWords();
    request.directory = m_directoryBox->text();
    request.url = runsettings::url();
    request.server = m_serverItem->isChecked();
    request.compiler = platform::preferredCompiler();
    request.packages = packages;
    RunPreparation preparation = prepareRun(request, request.installation());
    if (!preparation.plan) {
        // No job has been made at this point, so gameFinished has to cope with a null m_gameJob.
        gameFinished(preparation.result);
        return;
    }
    // The same menu item stops compiles and runs. Its caption changes for the run, and
    // gameFinished puts it back.
    m_stopItem->setText(QStringLiteral("S&top Running"));
    m_activity->begin(CompileActivity::Kind::Running);
    // Console lines of an earlier compile stop counting as problems once a game run begins.
    m_lastRunProblems = ConsoleProblems();
    m_gameJob = new GameRunJob(std::move(*preparation.plan), *this, this);
    connect(m_gameJob, &GameRunJob::finished, this, &MainWindow::gameFinished);
    m_gameJob->start();
}

void MainWindow::gameFinished(const RunResult& result) {
    if (m_gameJob) {
        // The warnings are copied before the job goes. The job is deleted later and not at once,
        // because its own finished signal may have led here and it is still on the call stack.
        m_lastGameWarnings = m_gameJob->found();
        m_gameJob->deleteLater();
        m_gameJob = nullptr;
    }
    m_activity->end();
    m_stopItem->setText(StopCompilingCaption);
    if (result.status == RunResult::Status::Stopped)
        reportStopped();
    appendToConsole(result.countLines);
    // The run's result is repacked as a command result, so that both kinds share showResult and
    // its handling of the last error.
    CommandResult shown;
    shown.messages = result.messages;
    shown.lastError = result.lastError;
    showResult(shown);
}

// Lines at the end of the console, after what the run wrote.
void MainWindow::appendToConsole(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    const ConsoleLines& shown = m_console->lines();
    const bool atLineStart = shown.end().column == 0;
    // After an unfinished line "abc" a line break is put first; on an empty console, or after a
    // line break, the text starts right away. No line break follows the last added line.
    const QString added = (atLineStart ? QString() : QStringLiteral("\n")) + lines.join(u'\n');
    m_console->appendText(added);
    // The end is asked for again, since appending has moved it.
    m_console->setCaret(m_console->lines().end());
    m_console->ensureCaretVisible();
}

void MainWindow::editRunSettings() {
    runsettings::edit(m_directoryBox->text());
}

void MainWindow::setDedicatedServer(bool server) {
    QString message;
    // Stored as the words that createMenus compares with. startGame reads the menu item and not
    // the preference, so the choice holds for this session even when storing fails.
    if (!platform::setPreference(DedicatedServerKey,
                                 server ? QStringLiteral("true") : QStringLiteral("false"), &message))
        platform::showMessage(message, platform::MessageIcon::Critical);
}

void MainWindow::quitOnTerminationSignals() {
    // A second call does nothing, so that the signals are not connected twice.
    if (m_terminationNotifier)
        return;
    m_terminationNotifier = new platform::TerminationNotifier(this);
    connect(m_terminationNotifier, &platform::TerminationNotifier::terminationRequested, this,
            &MainWindow::quitForTermination);
}

void MainWindow::quitForTermination() {
    if (m_terminating)
        return;
    // Set before close, because closeEvent saves the settings and a failure then has to go to
    // standard error instead of a message box. It also makes a second request return early.
    m_terminating = true;
    // Every event loop ends, a message box's too, before closing can show one: a box asks nobody
    // who is still there
    QCoreApplication::exit(0);
    close();
}

bool MainWindow::quitting() const {
    return m_terminating;
}

bool MainWindow::stopRequested() const {
    // Asks the notifier itself rather than m_terminating, so the answer does not depend on
    // quitForTermination having run. Without a notifier it is false.
    return m_terminationNotifier && m_terminationNotifier->requested();
}

void MainWindow::compileFinished(const CommandResult& result) {
    if (m_job) {
        // Taken from the job before it is dropped: after that, problemOn answers from this copy,
        // and selectFirstError below depends on it.
        m_lastRunProblems = m_job->problems();
        m_job->deleteLater();
        m_job = nullptr;
    }
    m_activity->end();
    const std::optional<QList<RequestedPackage>> runNext =
        result.status == CommandResult::Status::Compiled ? m_runAfterCompile : std::nullopt;
    // Cleared whatever the outcome, so that a failed or stopped compile does not make a later,
    // ordinary one start the game. Only the Compiled status hands the packages on.
    m_runAfterCompile.reset();
    if (result.status == CommandResult::Status::Stopped)
        reportStopped();
    // The log list is refilled only if the compiler ran, since it may have written a log. The
    // log's path is remembered only when it lies in the preference folder; otherwise an older path
    // is dropped.
    if (result.compilerRan) {
        m_portLog = result.log.inPreferenceFolder ? result.log.path : QString();
        refreshLogList();
    }
    if (runNext) {
        // The game follows at once: the success box would only stand in its way
        startGame(*runNext);
        return;
    }
    showResult(result);
    // Done after the messages are closed, so the user returns to the console with the first error
    // line selected.
    if (result.status == CommandResult::Status::Failed)
        m_errorNavigation->selectFirstError();
}

void MainWindow::showResult(const CommandResult& result) {
    // A result without an error text leaves the last one in place, so Display Last Error still
    // shows it after a successful compile.
    if (!result.lastError.isEmpty())
        m_lastError = result.lastError;
    // A message box runs its own event loop, in which the window can be closed. Visibility at the
    // start is noted so that a window that was never shown still gets all its messages.
    const bool wasVisible = isVisible();
    for (const Message& message : result.messages) {
        // Closed while a box was up: the rest is not for anyone
        if (wasVisible && !isVisible())
            break;
        platform::messageBoxes().show(message.request());
    }
}

void MainWindow::reportStopped() {
    const ConsoleLines& lines = m_console->lines();
    // An empty last line means the output ended with a line break, or that there is none yet;
    // otherwise the word has to begin a new line.
    const bool onNewLine = lines.length(lines.count() - 1) == 0;
    m_console->appendText(onNewLine ? QStringLiteral("Stopped.") : QStringLiteral("\nStopped."));
}

// While a job runs, only what it has found so far counts, so an equal line of an earlier run does
// not resolve to an outdated place. Afterwards the warnings of the last game run are searched
// before the problems of the last compile.
std::optional<Problem> MainWindow::problemOn(QStringView line) const {
    if (m_job)
        return m_job->problems().problemOn(line);
    if (m_gameJob)
        return m_gameJob->found().problemOn(line);
    if (const std::optional<Problem> warning = m_lastGameWarnings.problemOn(line))
        return warning;
    return m_lastRunProblems.problemOn(line);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The settings and the geometry are saved while the window still has them. A running job is
    // told to stop but not waited for, and the close is accepted in every case, even when saving
    // failed.
    saveSettings();
    if (QString message; !saveWindowGeometry(this, &message))
        reportSaveFailure(message);
    if (m_job)
        m_job->stop();
    if (m_gameJob)
        m_gameJob->stop();
    event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Opening a menu or switching to another window does not tidy the text, so a half typed path
    // survives that. The event is passed on in any case, as the box needs it to handle its own
    // loss of focus.
    if (event->type() == QEvent::FocusOut && isRealFocusMove(static_cast<QFocusEvent*>(event)->reason())) {
        if (watched == m_directoryBox)
            cleanUpDirectory();
        else if (watched == m_packageBox)
            stripPackagePath();
    }
    return QMainWindow::eventFilter(watched, event);
}

modUCC::Installation MainWindow::installation() const {
    return modUCC::Installation::find(m_directoryBox->text(), platform::preferredCompiler());
}

QString MainWindow::iniText() const {
    return m_customIniBox->text();
}

bool MainWindow::confirm(const Message& question) {
    return platform::askYesNo(question.text(), question.caption);
}

std::unique_ptr<OutputSink> MainWindow::openOutput() {
    auto feed = std::make_unique<ConsoleFeed>(m_console);
    // The console's first lines say where the compiler's paths under the game really lead
    if (m_job) {
        // Only links made for this compile are listed. During a game run m_job is null, so the
        // output starts without such lines.
        for (const platform::LinkedFolder& linked : m_job->plan().linkedFolders) {
            if (!linked.made)
                continue;
            // The link's last component is the package's name: a link ending in "MyPkg" is
            // reported as the sources of MyPkg.u.
            const QString package = QFileInfo(QDir::fromNativeSeparators(linked.link)).fileName();
            feed->write(QStringLiteral("Sources of %1.u: %2 (linked as %3 for this compile)\n")
                            .arg(package, linked.source, linked.link));
        }
    }
    return feed;
}

void MainWindow::setLastError(const QString& text) {
    m_lastError = text;
}

QString MainWindow::lastError() const {
    return m_lastError;
}

QString MainWindow::logListText() const {
    return m_logList->currentText();
}

QString MainWindow::portLogPath() const {
    return m_portLog;
}

QString MainWindow::selectedLog() const {
    return m_selectedLog;
}

void MainWindow::setSelectedLog(const QString& name) {
    m_selectedLog = name;
}
