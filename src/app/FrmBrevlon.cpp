/*
 * Builds the main window of a front end for the ucc compiler and runs the compile commands from
 * it. The constructor makes the controls, then the menus and the busy-state object that need them,
 * and only then restores the stored values and fills the log list. A command receives the window
 * as its host and reads the fields and reports back through the short accessors at the end. It
 * runs inside runCompileCommand, so stopping and closing merely set flags that the command asks
 * for through stopRequested. A close put off this way is carried out when the command depth is
 * back at zero.
 */
#include "app/FrmBrevlon.h"

#include "app/CompileActivity.h"
#include "app/ConsoleFeed.h"
#include "app/ConsoleMarks.h"
#include "app/ErrorNavigation.h"
#include "app/FolderDrop.h"
#include "app/SettingsFile.h"
#include "app/SourceEditor.h"
#include "app/WindowGeometry.h"
#include "compile/CompileCommands.h"
#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"
#include "platform/FolderChooser.h"
#include "platform/MessageBoxes.h"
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
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextCursor>
#include <algorithm>

namespace {

const QString DefaultDirectory = QStringLiteral("C:\\UT2004\\");
const QString DefaultPackage = QStringLiteral("fake.u");
const QString DefaultLog = QStringLiteral("UCC.log");

using platform::designFont;
using platform::fitCaption;
using platform::twipsRect;
constexpr auto px = platform::twipsToPixels;

// The new widget belongs to its parent through Qt's object tree, so the window keeps plain
// pointers and has nothing to delete.
template <typename W> W* place(QWidget* parent, const char* name, const QRect& geometry) {
    auto* widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// A separator line between two points of the same height, one pixel thick.
QFrame* placeLine(QWidget* parent, const char* name, int x1, int y, int x2) {
    // Both ends are converted to pixels before subtracting, so the line stops exactly at px(x2)
    // whatever rounding the conversion does.
    auto* line = place<QFrame>(parent, name, QRect(px(x1), px(y), px(x2) - px(x1), 1));
    line->setFrameShape(QFrame::NoFrame);
    // Without a frame shape a QFrame draws nothing of its own. The line becomes visible because Qt
    // fills its background with the palette's Window colour, set to grey below.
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
    // Both check boxes start ticked. Their state is not part of the stored settings, so
    // restoreSettings leaves this value alone at every start.
    box->setChecked(true);
    fitCaption(box, geometry.width());
    return box;
}

// Focus moves that leave a box for good; a menu or another window taking the keyboard does not.
bool isRealFocusMove(Qt::FocusReason reason) {
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

// Tells whether the program still shows something the user could work with. Popups, tool tips and
// other top-level widgets do not count, which is why the window type is compared and not just the
// visibility.
bool anyWindowVisible() {
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) {
        return w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog);
    });
}

} // namespace

FrmBrevlon::FrmBrevlon(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmBrevlon"));
    setWindowTitle(QStringLiteral("Simple UCC compiling"));
    setWindowIcon(BrevlonIcon());
    // Labels, check boxes and buttons use the designed default font
    setFont(designFont(8.25));

    // The order matters: createMenus adds the actions of m_errorNavigation, which createControls
    // makes, and the activity object takes buttons and actions made by both.
    createControls();
    createMenus();
    setTabOrderChain();
    m_activity = std::make_unique<CompileActivity>(
        this, m_txtOutput, QList<QWidget*>{m_cmdCustomFile, m_cmdDefaultMake, m_cmdEditPackages},
        QList<QAction*>{m_mnuReset, m_mnuEditPackages}, m_mnuStop);
    new FolderDropFilter(this,
                         [this](const DroppedGame& game) { takeGameFolder(game.directory, game.package); });

    // The designed client area lies below the menu bar
    resize(px(5835), px(5670) + menuBar()->sizeHint().height());
    // Centring comes before RestoreWindowGeometry, so that a stored geometry has the last word. A
    // session without a primary screen skips only the centring.
    if (const QScreen* screen = QApplication::primaryScreen())
        setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
    RestoreWindowGeometry(this);

    // The settings must be in place before the list is filled, because RefreshLogList reads the
    // directory box and looks for m_selectedLog among the names it finds.
    restoreSettings();
    RefreshLogList();
    m_txtDirectory->setFocus();
}

// Defined here and not in the header because the unique_ptr to CompileActivity needs the complete
// type to delete it, and the header only declares that class.
FrmBrevlon::~FrmBrevlon() = default;

void FrmBrevlon::createControls() {
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);
    QWidget* c = m_client;

    m_line3 = placeLine(c, "Line3", 0, 120, 5880);
    m_label2 = placeLabel(c, "Label2", QStringLiteral("UT Directory"), twipsRect(120, 285, 2655, 255));
    m_txtDirectory = placeTextBox(c, "TxtDirectory", twipsRect(2160, 240, 3495, 375),
                                  QStringLiteral("The directory your game is installed in"));
    m_label3 =
        placeLabel(c, "Label3", QStringLiteral("Custom Configuration File"), twipsRect(120, 795, 1935, 255));
    m_txtIni = placeTextBox(c, "TxtINI", twipsRect(2160, 720, 3495, 405),
                            QStringLiteral("The .ini file that you want to use to compile"));
    m_label1 = placeLabel(c, "Label1", QStringLiteral("Name of Package"), twipsRect(120, 1275, 2175, 255));
    m_txtCustomU = placeTextBox(c, "TxtCustomU", twipsRect(2160, 1200, 3495, 405), QString());
    // Stands only until the constructor calls restoreSettings, which sets this box in both of its
    // branches.
    m_txtCustomU->setText(QStringLiteral("test.u"));
    m_chkDelete =
        placeCheckBox(c, "chkDelete", QStringLiteral("Delete If Exists"), twipsRect(120, 1840, 2295, 255));
    m_chkEditPackages = placeCheckBox(c, "chkEditPackages", QStringLiteral("Add to EditPackages"),
                                      twipsRect(1800, 1840, 1815, 255));
    m_cmdCustomFile =
        placeButton(c, "cmdCustomFile", QStringLiteral("Compile File"), twipsRect(3720, 1800, 1935, 375));
    m_line2 = placeLine(c, "Line2", 120, 2280, 5640);
    m_cmdDefaultMake = placeButton(c, "cmdDefaultMake", QStringLiteral("Run default UCC Make"),
                                   twipsRect(3120, 2400, 2535, 375));
    m_lblOutput =
        placeLabel(c, "lblOutput", QStringLiteral("Console Output"), twipsRect(120, 2520, 2055, 255));
    m_lblOutput->setFont(designFont(8.25, true));
    m_txtOutput = place<QPlainTextEdit>(c, "TxtOutput", twipsRect(120, 2880, 5535, 2295));
    m_txtOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_txtOutput->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of being taken by the text box, so the console does
    // not trap keyboard users in the tab chain.
    m_txtOutput->setTabChangesFocus(true);
    m_txtOutput->setAccessibleName(QStringLiteral("Console Output"));
    m_errorNavigation = new ErrorNavigation(m_txtOutput, new ConsoleMarks(m_txtOutput));
    m_cmbLogs = place<QComboBox>(c, "cmbLogs", twipsRect(1320, 5280, 2295, 315));
    m_cmbLogs->setEditable(true);
    // Pressing Enter on a typed name leaves the list as it is, so it holds nothing but the files
    // RefreshLogList found.
    m_cmbLogs->setInsertPolicy(QComboBox::NoInsert);
    // What the user types stays as typed: no completion, and no entry selected for a typed name
    auto* noCompletion = new QCompleter(QStringList(), m_cmbLogs);
    noCompletion->setCaseSensitivity(Qt::CaseSensitive);
    m_cmbLogs->setCompleter(noCompletion);
    // An editable QComboBox listens to its line edit and picks a matching entry when editing ends.
    // The null slot drops every connection from this signal to the combo box, so its private slot
    // need not be named.
    disconnect(m_cmbLogs->lineEdit(), SIGNAL(editingFinished()), m_cmbLogs, nullptr);
    m_lblAvailLogs =
        placeLabel(c, "lblAvailLogs", QStringLiteral("Available Logs:"), twipsRect(120, 5320, 1455, 255));
    // The label's designed width reaches under the list: 120 + 1455 = 1575 twips, while the list
    // starts at 1320. The caption is therefore fitted a second time, to the real gap less two
    // pixels.
    fitCaption(m_lblAvailLogs, m_cmbLogs->x() - m_lblAvailLogs->x() - 2);
    m_cmdViewLog = placeButton(c, "cmdViewLog", QStringLiteral("View Log"), twipsRect(3720, 5275, 1935, 315));
    m_line1 = placeLine(c, "Line1", 120, 5880, 5640);
    m_cmdLastError =
        placeButton(c, "cmdLastError", QStringLiteral("Display Last Error"), twipsRect(120, 6000, 1575, 375));
    m_cmdUccLog =
        placeButton(c, "cmdUccLog", QStringLiteral("Load UCC.log"), twipsRect(2085, 6000, 1215, 375));
    m_cmdEditPackages = placeButton(c, "cmdEditPackages", QStringLiteral("View Package List"),
                                    twipsRect(3720, 6000, 1935, 375));

    // Extra height first brings the bottom row into view (its bottom, 6000 + 375, plus the designed
    // margin of 75 below the log list); only height beyond that goes to the console
    auto* growth = new GrowingLayout(c, QSize(px(5835), px(5670)), px(6375 + 75));
    // The rules are bit flags, so a control that both stretches and moves gets them joined with |.
    // Controls that are not named in the calls below get no rule here.
    const auto grow = [growth](int rules, std::initializer_list<QWidget*> controls) {
        for (QWidget* control : controls)
            growth->add(control, rules);
    };
    using G = GrowingLayout;
    // The boxes end at 2160 + 3495 = 5655 twips and the compile button at 3720 + 1935 = 5655.
    // Widening the boxes while shifting the button keeps these right edges in line.
    grow(G::Wider, {m_line3, m_line2, m_txtDirectory, m_txtIni, m_txtCustomU});
    grow(G::FollowRight, {m_cmdCustomFile, m_cmdDefaultMake});
    grow(G::Wider | G::Taller, {m_txtOutput});
    grow(G::FollowBottom, {m_lblAvailLogs, m_cmdLastError, m_cmdUccLog});
    grow(G::Wider | G::FollowBottom, {m_cmbLogs, m_line1});
    grow(G::FollowRight | G::FollowBottom, {m_cmdViewLog, m_cmdEditPackages});

    // The labels name their boxes for screen readers
    m_label2->setBuddy(m_txtDirectory);
    m_label3->setBuddy(m_txtIni);
    m_label1->setBuddy(m_txtCustomU);
    m_lblOutput->setBuddy(m_txtOutput);
    m_lblAvailLogs->setBuddy(m_cmbLogs);
    m_txtDirectory->setAccessibleName(m_label2->text());
    m_txtIni->setAccessibleName(m_label3->text());
    m_txtCustomU->setAccessibleName(m_label1->text());
    m_cmbLogs->setAccessibleName(m_lblAvailLogs->text());

    // textChanged also fires for setText, unlike textEdited, so restored, chosen and dropped
    // directories get their separators fixed just like typed ones.
    connect(m_txtDirectory, &QLineEdit::textChanged, this, [this] { FixDirectorySlashes(); });
    // The filter lets eventFilter see these two boxes lose the focus, which is when their text is
    // tidied up.
    m_txtDirectory->installEventFilter(this);
    m_txtCustomU->installEventFilter(this);

    connect(m_cmdCustomFile, &QPushButton::clicked, this, [this] { runCompileCommand(CompilePackage); });
    connect(m_cmdDefaultMake, &QPushButton::clicked, this, [this] { runCompileCommand(RunDefaultMake); });
    connect(m_cmdViewLog, &QPushButton::clicked, this, [this] { ViewSelectedLog(*this); });
    connect(m_cmdUccLog, &QPushButton::clicked, this, [this] { ViewUccLog(*this); });
    connect(m_cmdLastError, &QPushButton::clicked, this, [this] { DisplayLastError(); });
    connect(m_cmdEditPackages, &QPushButton::clicked, this, [this] { ShowPackageList(*this, this); });
    // activated comes only from the user; RefreshLogList calls the handler itself when it selects
    connect(m_cmbLogs, &QComboBox::activated, this, [this] { logEntryChosen(); });
}

// Each entry gets an object name and a handler. The action is returned so that a caller can add a
// shortcut to it or keep it for the activity object.
void FrmBrevlon::createMenus() {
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
    addAction(file, "mnuChooseDirectory", QStringLiteral("Choose UT Directory..."), [this] {
        ChooseDirectory();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_mnuReset = addAction(file, "mnuReset", QStringLiteral("Reset Defaults"), [this] { ResetDefaults(); });
    addSeparator(file, "mnuDash");
    addAction(file, "mnuQuit", QStringLiteral("&Quit"), [this] {
        close();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* actions = menuBar()->addMenu(QStringLiteral("&Actions"));
    actions->setObjectName(QStringLiteral("mnuActions"));
    m_mnuEditPackages = addAction(actions, "mnuEditPackages", QStringLiteral("View EditPackages"),
                                  [this] { ShowPackageList(*this, this); });
    addSeparator(actions, "mnuDash2");
    addAction(actions, "mnuUcc", QStringLiteral("View UCC.log"), [this] { ViewUccLog(*this); });
    addAction(actions, "mnuLastError", QStringLiteral("Display Last Error"), [this] { DisplayLastError(); });
    m_errorNavigation->addActions(actions);
    addAction(actions, "mnuSourceEditor", QStringLiteral("Source Editor..."), [] { sourceeditor::choose(); });
    addSeparator(actions, "mnuDash3");
    // The entry only asks for a stop. StopCompiling checks for itself whether a compile is active,
    // so Escape at another time changes nothing.
    m_mnuStop = addAction(actions, "mnuStop", QStringLiteral("Stop Compiling"), [this] { StopCompiling(); });
    m_mnuStop->setShortcut(QKeySequence(Qt::Key_Escape));

    QMenu* about = menuBar()->addMenu(QStringLiteral("&About"));
    about->setObjectName(QStringLiteral("mnuAboutMenu"));
    addAction(about, "mnuAbout", QStringLiteral("About Me"), [this] { ShowAbout(); });
}

void FrmBrevlon::setTabOrderChain() {
    const QList<QWidget*> chain = {m_txtDirectory,    m_txtIni,        m_txtCustomU,     m_chkDelete,
                                   m_chkEditPackages, m_cmdCustomFile, m_cmdDefaultMake, m_cmdViewLog,
                                   m_cmdEditPackages, m_cmdLastError,  m_cmdUccLog,      m_txtOutput,
                                   m_cmbLogs};
    // setTabOrder places the second widget right after the first, so the pairs have to be linked
    // from front to back. The 13 controls take 12 calls, starting at index 1.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
}

void FrmBrevlon::restoreSettings() {
    QStringList lines;
    if (settingsfile::readLines(settingsfile::readPath(), &lines) && lines.size() >= 4) {
        // Four lines are enough, so the fifth may be absent. value(4) then yields an empty string,
        // which becomes DefaultLog below, whereas at(4) would be out of range.
        m_selectedLog = lines.value(4);
        m_txtIni->setText(lines.at(3));
        m_txtDirectory->setText(lines.at(2));
        m_txtCustomU->setText(lines.at(1));
        // An empty directory or package falls back to its default. The ini box has no such check,
        // as an empty ini is a valid setting and also its default.
        if (m_txtDirectory->text().isEmpty())
            m_txtDirectory->setText(DefaultDirectory);
        if (m_txtCustomU->text().isEmpty())
            m_txtCustomU->setText(DefaultPackage);
        if (m_selectedLog.isEmpty())
            m_selectedLog = DefaultLog;
        return;
    }
    // Reached when the file could not be read or has fewer than four lines. The defaults are
    // written at once, so the next start finds a complete file.
    m_txtDirectory->setText(DefaultDirectory);
    m_txtIni->clear();
    m_txtCustomU->setText(DefaultPackage);
    m_selectedLog = DefaultLog;
    SaveSettings();
}

// A failed write is shown to the user but not returned to the caller, so a close or a reset goes
// on regardless.
void FrmBrevlon::SaveSettings() {
    const QString path = settingsfile::path();
    // The values are package, directory, ini and log, in that order. All four are strings, so a
    // swapped pair would still compile and end up in the wrong field.
    const settingsfile::StoredValues values{m_txtCustomU->text(), m_txtDirectory->text(), m_txtIni->text(),
                                            m_selectedLog};
    QString error;
    if (!settingsfile::write(path, values, &error))
        platform::showMessage(
            QStringLiteral("Unable to save the settings file %1\n%2").arg(platform::nativePath(path), error),
            platform::MessageIcon::Critical);
}

void FrmBrevlon::RefreshLogList() {
    {
        // The inner braces end the signal block as soon as the list is empty, before the folder is
        // looked at.
        const QSignalBlocker blocker(m_cmbLogs);
        m_cmbLogs->clear();
        m_cmbLogs->setEditText(QString());
    }
    const QString folder = modUCC::AppendSystemFolder(m_txtDirectory->text());
    // The list has been emptied already, so a directory without a system folder shows no logs left
    // over from the previous one.
    if (!modUCC::PathExists(folder, true))
        return;
    // Index of the remembered log in the list, or -1 until it turns up. It is also the index the
    // list is put back to after each added entry.
    int selected = -1;
    for (const QString& name : platform::fileNamesIn(folder)) {
        if (!modUCC::EndsWith(name, QStringLiteral(".log"), true))
            continue;
        {
            // Suppose the names are a.log and UCC.log and the latter is remembered. Adding a.log
            // makes the combo box jump to 0, which is set back to -1. Adding UCC.log then gives
            // index 1, which is selected below and kept for later entries.
            const QSignalBlocker blocker(m_cmbLogs);
            m_cmbLogs->addItem(name);
            // QComboBox selects the first entry added to an empty list by itself: undo that
            if (m_cmbLogs->currentIndex() != selected)
                m_cmbLogs->setCurrentIndex(selected);
        }
        // The name must match exactly, and only the first match counts. Without a match
        // m_selectedLog keeps its value, so the choice survives a look at a folder that lacks the
        // file.
        if (selected < 0 && name == m_selectedLog) {
            selected = m_cmbLogs->count() - 1;
            m_cmbLogs->setCurrentIndex(selected);
            logEntryChosen();
        }
    }
}

// Runs on every change of the directory text and returns early while m_compiling is set, so the
// text is not rewritten under a running command.
void FrmBrevlon::FixDirectorySlashes() {
    if (m_compiling)
        return;
    const QString text = m_txtDirectory->text();
    const QString fixed = modUCC::WithDirectorySeparators(text);
    if (fixed == text)
        return;
    // The caret is read first because setText moves it to the end, which would make typing in the
    // middle of a path impossible.
    const int caret = m_txtDirectory->cursorPosition();
    m_txtDirectory->setText(fixed); // raises the change event again, which finds nothing left to fix
    m_txtDirectory->setCursorPosition(caret);
}

// Tidies the directory when its box is left or a folder is taken over. The log list is refilled
// even if the text stayed the same, since the files in the folder may have changed.
void FrmBrevlon::CleanUpDirectory() {
    const QString text = m_txtDirectory->text();
    const QString normalized = modUCC::NormalizeDir(text);
    if (normalized != text)
        m_txtDirectory->setText(normalized);
    RefreshLogList();
}

void FrmBrevlon::StripPackagePath() {
    const QString text = m_txtCustomU->text();
    const QString name = modUCC::LastPathComponent(text);
    // Written back only if it differs, because setText clears the box's undo history and moves the
    // caret.
    if (name != text)
        m_txtCustomU->setText(name);
}

void FrmBrevlon::DisplayLastError() {
    // Anything shorter than two characters counts as no error, which covers the empty text at the
    // start of the session.
    if (m_lastError.size() < 2)
        platform::showMessage(QStringLiteral("No compiling error has occured during this session"));
    else
        platform::showMessage(m_lastError);
}

void FrmBrevlon::ResetDefaults() {
    m_txtDirectory->setText(DefaultDirectory);
    m_txtIni->clear();
    m_txtCustomU->setText(DefaultPackage);
    m_selectedLog = DefaultLog;
    m_chkDelete->setChecked(true);
    m_chkEditPackages->setChecked(true);
    // Saved last, so that the file receives the values just reset. The two check boxes are not
    // among the stored values.
    SaveSettings();
}

void FrmBrevlon::ShowAbout() {
    platform::showMessage(
        QStringLiteral("Brevlon %1\nCompiles UnrealScript packages with the ucc make of the Unreal games.")
            .arg(QStringLiteral(BREVLON_VERSION)));
}

// Shared by the user's own choice and by RefreshLogList, so both ways of selecting a log go
// through the same call.
void FrmBrevlon::logEntryChosen() {
    RememberSelectedLog(*this);
}

void FrmBrevlon::ChooseDirectory() {
    const QString chosen = platform::folderChooser().chooseFolder(
        QStringLiteral("Choose UT Directory"), platform::resolvePath(m_txtDirectory->text()));
    // An empty result leaves everything as it was. The empty package passed on tells
    // takeGameFolder to keep the name in the package box.
    if (!chosen.isEmpty())
        takeGameFolder(chosen, QString());
}

void FrmBrevlon::openPaths(const QStringList& paths) {
    for (const QString& path : paths) {
        // A drive letter's path stays as it is: on Linux it names a folder of the Wine prefix.
        const bool drivePath = path.size() > 1 && path.at(1) == QLatin1Char(':');
        const DroppedGame game = GameFromDroppedPath(
            drivePath || QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
        // A path that names no game gives an empty directory and the search goes on. The first hit
        // ends it, so later paths are ignored.
        if (!game.directory.isEmpty()) {
            takeGameFolder(game.directory, game.package);
            return;
        }
    }
}

// As if the user had typed the folder (and the package) and left the box.
void FrmBrevlon::takeGameFolder(const QString& directory, const QString& package) {
    if (!package.isEmpty())
        m_txtCustomU->setText(package);
    m_txtDirectory->setText(directory);
    // Setting the text moves no focus, so the tidying that normally follows leaving the box has to
    // be called here.
    CleanUpDirectory();
}

// Only raises a flag; the command ends once it asks stopRequested. Outside a compile the request
// is dropped instead of waiting for the next one.
void FrmBrevlon::StopCompiling() {
    if (m_activity->active())
        m_stopRequested = true;
}

void FrmBrevlon::reportStopped() {
    QTextCursor end(m_txtOutput->document());
    end.movePosition(QTextCursor::End);
    // True for an empty console and after a final line break. Otherwise the word would stick to
    // the last output line, so a line break goes in front of it.
    const bool onNewLine = end.atBlockStart();
    end.insertText(onNewLine ? QStringLiteral("Stopped.") : QStringLiteral("\nStopped."));
    m_txtOutput->moveCursor(QTextCursor::End);
    m_txtOutput->ensureCursorVisible();
    setLastError(QStringLiteral("Compiling was stopped."));
}

// Runs the command to its end before returning. Meanwhile events can still arrive, so another
// command may be started inside this one; m_commandDepth tells the outermost call from such nested
// ones.
void FrmBrevlon::runCompileCommand(const std::function<CommandResult(CompileHost&)>& command) {
    // A nested command must not clear the flag, or a stop meant for the outer command would be
    // lost.
    if (m_commandDepth == 0)
        m_stopRequested = false;
    const int runsBefore = m_runs;
    ++m_commandDepth;
    const CommandResult result = command(*this);
    --m_commandDepth;
    if (result.status == CommandResult::Status::Stopped)
        reportStopped();
    // openOutput raises m_runs, so a difference means the compiler was really started. If it goes
    // from 3 to 4, the logs are read again; a command that gave up beforehand leaves 3 and the
    // list alone.
    if (m_runs != runsBefore) {
        m_portLog = result.log.inPreferenceFolder ? result.log.path : QString();
        RefreshLogList();
    }
    // A nested command must not end the busy state while the outer one is still at work.
    if (m_commandDepth == 0)
        m_activity->end();
    // The summary boxes are closed by now
    if (result.status == CommandResult::Status::Failed && !m_closeRequested)
        m_errorNavigation->selectFirstError();
    // The order of the conditions counts. With the depth at zero close() now gets through
    // closeEvent, and only after it succeeded is it checked whether the program should end and no
    // other window is left.
    if (m_commandDepth == 0 && m_closeRequested && close() && QGuiApplication::quitOnLastWindowClosed() &&
        !anyWindowVisible()) {
        // Closing a window that is hidden already does not end the program by itself
        QCoreApplication::quit();
    }
}

void FrmBrevlon::closeEvent(QCloseEvent* event) {
    // A close put off by a running compile has saved already
    if (!m_closeRequested) {
        SaveSettings();
        SaveWindowGeometry(this);
    }
    // The running command holds a reference to this window, so the window may only be hidden, not
    // closed. The flag makes stopRequested answer true and lets runCompileCommand repeat the close
    // later.
    if (m_commandDepth > 0) {
        m_closeRequested = true;
        hide();
        event->ignore();
        return;
    }
    event->accept();
}

bool FrmBrevlon::eventFilter(QObject* watched, QEvent* event) {
    // The type is checked first because only a focus event may be cast to QFocusEvent to read its
    // reason.
    if (event->type() == QEvent::FocusOut && isRealFocusMove(static_cast<QFocusEvent*>(event)->reason())) {
        if (watched == m_txtDirectory)
            CleanUpDirectory();
        else if (watched == m_txtCustomU)
            StripPackagePath();
    }
    // The event is passed on after the tidying, so the boxes still handle their own loss of focus.
    return QMainWindow::eventFilter(watched, event);
}

// The accessors read the controls at the moment of the call. No copy is taken when a command
// starts, so a change between two calls shows in the second.
QString FrmBrevlon::directoryText() const {
    return m_txtDirectory->text();
}

QString FrmBrevlon::iniText() const {
    return m_txtIni->text();
}

// Lets a command put a different ini file into the box, from where the next SaveSettings stores
// it.
void FrmBrevlon::setIniText(const QString& text) {
    m_txtIni->setText(text);
}

QString FrmBrevlon::packageText() const {
    return m_txtCustomU->text();
}

bool FrmBrevlon::deleteChecked() const {
    return m_chkDelete->isChecked();
}

bool FrmBrevlon::editPackagesChecked() const {
    return m_chkEditPackages->isChecked();
}

bool FrmBrevlon::compiling() const {
    return m_compiling;
}

void FrmBrevlon::setCompiling(bool compiling) {
    m_compiling = compiling;
}

// Marks the start of one compiler run: it raises the counter that runCompileCommand compares and
// begins the busy state. The caller owns the returned feed into the console.
std::unique_ptr<OutputSink> FrmBrevlon::openOutput() {
    ++m_runs;
    m_activity->begin();
    return std::make_unique<ConsoleFeed>(m_txtOutput);
}

void FrmBrevlon::showMessage(const platform::MessageRequest& message) {
    platform::messageBoxes().show(message);
}

bool FrmBrevlon::confirm(const QString& text, const QString& caption) {
    return platform::askYesNo(text, caption);
}

void FrmBrevlon::setLastError(const QString& text) {
    m_lastError = text;
}

QString FrmBrevlon::lastError() const {
    return m_lastError;
}

// A requested close counts as a stop. Unlike m_stopRequested, the close flag is not reset by the
// next command.
bool FrmBrevlon::stopRequested() const {
    return m_closeRequested || m_stopRequested;
}

bool FrmBrevlon::closeRequested() const {
    return m_closeRequested;
}

QString FrmBrevlon::logListText() const {
    return m_cmbLogs->currentText();
}

// Empty unless the log of the last compiler run lay in the preference folder.
QString FrmBrevlon::portLogPath() const {
    return m_portLog;
}

QString FrmBrevlon::selectedLog() const {
    return m_selectedLog;
}

void FrmBrevlon::setSelectedLog(const QString& name) {
    m_selectedLog = name;
}
