// The real boxes and dialogs, as the program installs them, while another program is active.
#include "MainWindowFixture.h"
#include "platform/ChoiceQuestions.h"
#include "platform/FolderChooser.h"
#include "platform/widgets/QtChoiceQuestions.h"
#include "platform/widgets/QtFolderChooser.h"
#include "platform/widgets/QtMessageBoxes.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>

namespace {

struct Parentage {
    QString dialog; // its class
    QWidget* parent = nullptr;
    QWindow* transientParent = nullptr;
};

// The boxes, questions and folder chooser of the program, owned by the window as main() makes
// them, installed for the test.
class Dialogs : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        m_boxes.setOwner(&window());
        m_chooser.setOwner(&window());
        m_questions.setOwner(&window());
        platform::installMessageBoxes(&m_boxes);
        platform::installFolderChooser(&m_chooser);
        platform::installChoiceQuestions(&m_questions);
    }
    void TearDown() override {
        platform::installChoiceQuestions(nullptr);
        platform::installFolderChooser(nullptr);
        platform::installMessageBoxes(&boxes());
        MainWindowTest::TearDown();
    }

    // Runs the command and records each dialog it shows, closing it at once.
    QList<Parentage> dialogsOf(const std::function<void()>& command) {
        QList<Parentage> seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(widget);
                if (!dialog || !dialog->isVisible())
                    continue;
                const QWindow* handle = dialog->windowHandle();
                seen.append({QString::fromLatin1(dialog->metaObject()->className()), dialog->parentWidget(),
                             handle ? handle->transientParent() : nullptr});
                dialog->reject();
            }
        });
        poll.start(10);
        command();
        return seen;
    }

private:
    platform::QtMessageBoxes m_boxes;
    platform::QtFolderChooser m_chooser;
    platform::QtChoiceQuestions m_questions;
};

} // namespace

TEST_F(Dialogs, EveryBoxAndDialogIsAChildOfTheMainWindowWhileAnotherProgramIsActive) {
    const QString game = folderText("game/System");
    const struct {
        const char* name;
        const char* item;
        int dialogs; // one box before the package list: the game folder has no configuration
    } commands[] = {
        {"DisplayLastError", "mnuLastError", 1},        {"About", "mnuAbout", 1},
        {"CompileQuestion", "mnuCompileFile", 1},       {"ChooseDirectory", "mnuChooseDirectory", 1},
        {"SourceEditorQuestion", "mnuSourceEditor", 1}, {"PackageList", "mnuEditPackages", 2},
    };
    MainWindow& main = shownWindow();
    control<QLineEdit>("TxtDirectory")->setText(QString(game).chopped(QStringLiteral("System").size()));
    // Another program's window has the keyboard: the application has no active window
    QApplication::setActiveWindow(nullptr);
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        const QList<Parentage> seen = dialogsOf([&] { control<QAction>(command.item)->trigger(); });
        ASSERT_EQ(seen.size(), command.dialogs);
        for (const Parentage& dialog : seen) {
            SCOPED_TRACE(dialog.dialog.toStdString());
            EXPECT_EQ(dialog.parent, &main);
            EXPECT_EQ(dialog.transientParent, main.windowHandle());
        }
    }
}
