/*
 * Checks TModulIdSelDlg's layout and the result of ChooseModId, which is the row marked in an
 * accepted dialog and -1 otherwise. Most tests install an answerer with SetAnswerer; it receives
 * the filled dialog and returns the dialog result, so no window opens. The fixture clears the
 * answerer after each test. The last test sets none and drives the real modal run with mouse
 * clicks queued on a timer.
 */
#include "modulidseldlg.h"

#include <QApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QStringList Ids = {"DEMO500 V1.20 ZOLT 2024-05-17 SN012345", "OTHER600 V2.00 ZOLT 2024-06-01 SN000002",
                         "THIRD700 V1.00 ZOLT 2023-01-01 SN000003"};

class ModulIdSelDlgTest : public ::testing::Test {
protected:
    // Clearing the hook keeps an answerer set in one test from answering the dialogs of the next.
    void TearDown() override { TModulIdSelDlg::SetAnswerer({}); }
    TModulIdSelDlg dialog;
};

} // namespace

TEST_F(ModulIdSelDlgTest, LooksLikeTheModuleChoice)
{
    EXPECT_EQ(dialog.windowTitle(), "Modul Selection");
    const QList<QGroupBox *> groups = dialog.findChildren<QGroupBox *>();
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0]->title(), "Available Modul Data");
    EXPECT_EQ(dialog.ModIdList()->parentWidget(), groups[0]);
    EXPECT_EQ(dialog.BtnOk()->text(), "OK");
    EXPECT_EQ(dialog.BtnCancel()->text(), "Cancel");
}

TEST_F(ModulIdSelDlgTest, EmptyListGivesMinusOneWithoutShowing)
{
    bool shown = false;
    TModulIdSelDlg::SetAnswerer([&](TModulIdSelDlg &) {
        shown = true;
        return int(QDialog::Accepted);
    });
    // An empty list returns -1 at once; the answerer, which would accept, is never called.
    EXPECT_EQ(dialog.ChooseModId({}), -1);
    EXPECT_FALSE(shown);
}

TEST_F(ModulIdSelDlgTest, ResultIsTheMarkedEntryOfAnAcceptedDialog)
{
    struct Case {
        const char *Name;
        int MarkedRow; // -1: none marked
        int DialogResult;
        int Expected;
    };
    const Case cases[] = {
        {"second marked", 1, QDialog::Accepted, 1},
        {"last marked", 2, QDialog::Accepted, 2},
        {"none marked", -1, QDialog::Accepted, -1},
        {"cancelled", 1, QDialog::Rejected, -1},
    };
    // The same dialog object serves every case, so each ChooseModId call must refill its list from
    // the given IDs.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList offered;
        // The answerer records what the dialog offers, marks the case's row if it has one, and
        // returns the case's result.
        TModulIdSelDlg::SetAnswerer([&](TModulIdSelDlg &shown) {
            for (int i = 0; i < shown.ModIdList()->count(); ++i)
                offered << shown.ModIdList()->item(i)->text();
            if (c.MarkedRow >= 0)
                shown.ModIdList()->item(c.MarkedRow)->setSelected(true);
            return c.DialogResult;
        });
        EXPECT_EQ(dialog.ChooseModId(Ids), c.Expected);
        EXPECT_EQ(offered, Ids) << "a second choice must not keep the entries of the first";
    }
}

// The real modal run: the user clicks an entry and then a button.
TEST_F(ModulIdSelDlgTest, ClickingAnEntryAndAButtonClosesTheDialog)
{
    struct Case {
        const char *Button;
        int Expected;
    };
    for (const Case &c : {Case{"BtnOk", 2}, Case{"BtnCancel", -1}}) {
        SCOPED_TRACE(c.Button);
        bool wasModal = false;
        // The zero-delay timer fires only once ChooseModId has entered the dialog's event loop, so
        // the clicks reach the open modal dialog. Row 2 is clicked, which gives 2 on OK and -1 on
        // Cancel.
        QTimer::singleShot(0, [&] {
            wasModal = QApplication::activeModalWidget() == &dialog;
            QListWidget *list = dialog.ModIdList();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
            QTest::mouseClick(dialog.findChild<QPushButton *>(c.Button), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.ChooseModId(Ids), c.Expected);
        EXPECT_TRUE(wasModal);
    }
}
