// Offline data in the main window: named in the title and the status bar, and unsaved edits
// asked about before the window closes or other data replaces them.
#include "mainformfixture.h"
#include "ui/params/paramstestutil.h"

#include <QDate>
#include <QMenu>
#include <QRegularExpression>

namespace {

class MainFormOfflineTest : public MainFormFixture {
protected:
    // The demo module saved into a .ksv file, the port closed again, the file loaded offline.
    void LoadOfflineFile()
    {
        ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
        file = FilePath("set.ksv");
        ASSERT_TRUE(Engine()->SaveCmdListFile(file));
        Keys("Ctrl+A");
        ASSERT_EQ(Panel(0), "port closed");
        ChosenFiles.push_back(file);
        Action("MMILoadOfflineCmdList")->trigger();
        ASSERT_EQ(GridValue("X_GAIN"), "100");
        Messages.clear();
        Kinds.clear();
    }

    // File > "Save Offline Data" into path.
    void SaveOfflineData(const QString &path)
    {
        emit Find<QMenu>("MMIFile")->aboutToShow(); // the user opens the File menu
        ChosenFiles.push_back(path);
        Action("MMISaveCmdList")->trigger();
    }

    // Double-click on the row, the new value typed into the edit dialog, Enter.
    void EditValue(const QString &name, const QString &value)
    {
        const int row = RowOf(name);
        ASSERT_GE(row, 0);
        WhenDialogShown([&](TParamListEditDlgForm *form) {
            auto *edit = form->findChild<QLineEdit *>("LENumPara");
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            QTest::keyClicks(edit, value);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        const QPoint pos = Grid()->visualItemRect(Grid()->item(row, 2)).center();
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, pos);
        ASSERT_EQ(GridValue(name), value);
    }

    // The value a numeric command has in the saved file.
    static QString FileValue(const QString &path, const QString &name)
    {
        const QString text = QString::fromLatin1(TTempConfigHome::ReadFile(path));
        const QRegularExpression value("Name=\"" + name + "\"[^>]*>\\s*<Para Val=\"(-?\\d+)\"");
        return value.match(text).captured(1);
    }

    QLabel *OfflineLabel() const { return Find<QLabel>("SBarOffline"); }

    QString file;
    const QString question = "The offline data has unsaved changes. Save them to \"%1\"?";
};

TEST_F(MainFormOfflineTest, TitleAndStatusBarNameTheOfflineFile)
{
    Open();
    const QString plainTitle = window->windowTitle();
    ASSERT_FALSE(plainTitle.isEmpty());
    EXPECT_FALSE(OfflineLabel()->isVisible());
    ASSERT_NO_FATAL_FAILURE(LoadOfflineFile());
    EXPECT_EQ(window->windowTitle(), "offline: set.ksv - " + plainTitle);
    EXPECT_TRUE(OfflineLabel()->isVisible());
    EXPECT_EQ(OfflineLabel()->text(), "offline: set.ksv");

    // Saved into another file, the data is that file's from now on. The name proposed is the
    // module type's and the date's.
    Choices.clear();
    SaveOfflineData(FilePath("copy.ksv"));
    ASSERT_EQ(Choices.size(), 1);
    EXPECT_EQ(Choices[0].FileName, "DEMO500-" + QDate::currentDate().toString("yyyyMMdd") + ".ksv");
    EXPECT_EQ(OfflineLabel()->text(), "offline: copy.ksv");

    // Connecting replaces the offline data with the module's.
    Keys("Ctrl+A");
    ASSERT_EQ(Panel(0), "port open");
    EXPECT_EQ(window->windowTitle(), plainTitle);
    EXPECT_FALSE(OfflineLabel()->isVisible());
}

// Yes saves the edit into the file and closes, No closes without saving, Cancel keeps the
// window open with the edit.
TEST_F(MainFormOfflineTest, OfflineEditThenCloseAsksWhetherToSave)
{
    struct Case {
        int Answer;
        bool Closed;
        const char *InFile;
    };
    const Case cases[] = {{mrYes, true, "777"}, {mrNo, true, "100"}, {mrCancel, false, "100"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Answer);
        Open();
        ASSERT_NO_FATAL_FAILURE(LoadOfflineFile());
        ASSERT_NO_FATAL_FAILURE(EditValue("X_GAIN", "777"));
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
        MessageAnswers.push_back(c.Answer);
        EXPECT_EQ(window->close(), c.Closed);
        EXPECT_EQ(Messages, QStringList{question.arg(file)});
        EXPECT_EQ(Kinds.value(0), mkConfirmation);
        EXPECT_EQ(FileValue(file, "X_GAIN"), c.InFile);
        if (!c.Closed) {
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(GridValue("X_GAIN"), "777");
            MessageAnswers.push_back(mrNo);
        }
        window.reset();
        Messages.clear();
        Kinds.clear();
    }
}

TEST_F(MainFormOfflineTest, CloseWithoutEditsOrAfterSavingAsksNothing)
{
    Open();
    ASSERT_NO_FATAL_FAILURE(LoadOfflineFile());
    ASSERT_NO_FATAL_FAILURE(EditValue("X_GAIN", "555"));
    SaveOfflineData(file); // asks before replacing the module's data in it
    EXPECT_EQ(FileValue(file, "X_GAIN"), "555");
    Messages.clear();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

// Loading other offline data or connecting would replace the edit: the same question first.
TEST_F(MainFormOfflineTest, LoadingOtherDataAsksAboutTheEdit)
{
    Open();
    ASSERT_NO_FATAL_FAILURE(LoadOfflineFile());
    ASSERT_NO_FATAL_FAILURE(EditValue("X_GAIN", "777"));

    // Cancel: nothing is loaded, the edit stays.
    MessageAnswers.push_back(mrCancel);
    ChosenFiles.push_back(file);
    Action("MMILoadOfflineCmdList")->trigger();
    EXPECT_EQ(Messages, QStringList{question.arg(file)});
    EXPECT_EQ(GridValue("X_GAIN"), "777");
    MessageAnswers.push_back(mrCancel);
    Keys("Ctrl+A");
    EXPECT_EQ(Panel(0), "port closed");
    EXPECT_TRUE(Engine()->OfflineEdited());

    // No: the file is loaded as it was.
    Messages.clear();
    MessageAnswers.push_back(mrNo);
    ChosenFiles.push_back(file);
    Action("MMILoadOfflineCmdList")->trigger();
    EXPECT_EQ(Messages, QStringList{question.arg(file)});
    EXPECT_EQ(GridValue("X_GAIN"), "100");

    // Yes: saved first, so the reloaded file holds the edit; then connecting asks nothing.
    ASSERT_NO_FATAL_FAILURE(EditValue("X_GAIN", "888"));
    Messages.clear();
    MessageAnswers.push_back(mrYes);
    ChosenFiles.push_back(file);
    Action("MMILoadOfflineCmdList")->trigger();
    EXPECT_EQ(Messages, QStringList{question.arg(file)});
    EXPECT_EQ(GridValue("X_GAIN"), "888");
    Messages.clear();
    Keys("Ctrl+A");
    EXPECT_EQ(Panel(0), "port open");
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

// A save that fails keeps the window open: the edit is not lost.
TEST_F(MainFormOfflineTest, FailedSaveKeepsTheWindowOpen)
{
    Open();
    ASSERT_NO_FATAL_FAILURE(LoadOfflineFile());
    ASSERT_NO_FATAL_FAILURE(EditValue("X_GAIN", "777"));
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file)); // a folder where the file was: it cannot be written
    MessageAnswers.push_back(mrYes);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_TRUE(Messages[1].startsWith("The changes could not be saved to \"" + file + "\".")) << Messages[1].toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(GridValue("X_GAIN"), "777");
    MessageAnswers.push_back(mrNo);
}

} // namespace
