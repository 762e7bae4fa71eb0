#pragma once

#include "advmessagedlg.h"
#include "answerqueue.h"
#include "modulechoiceanswer.h"
#include "filechooser.h"
#include "ksv500optionsdlg.h"
#include "ksvmainform.h"
#include "ksvmodcommprot.h"
#include "ksvparamlist.h"
#include "modulesimulator.h"
#include "modulidseldlg.h"
#include "portselector.h"
#include "printchooser.h"
#include "simmodule.h"
#include "simulatedport.h"
#include "simplepasswform.h"
#include "tempconfighome.h"
#include "waitfor.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <deque>
#include <memory>

#include <gtest/gtest.h>

// The main window in a temporary settings folder, its port selector offering only the given
// system ports and "Simulated module" (unpaced), a fake sysfs tree for the adapter latency,
// and every message box, file chooser and module choice answered from queues and recorded.
class MainFormFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sysfs.isValid());
        ASSERT_TRUE(filesDir.isValid());
        SetAdvMessageAnswerer([this](const QString &msg, TMsgDlgType kind, TMsgDlgButtons) {
            Messages << msg;
            Kinds << kind;
            return PopAnswer(MessageAnswers, int(mrOk));
        });
        TFileChooser::SetAnswerer([this](const TFileChoice &choice) {
            Choices << choice;
            return PopAnswer(ChosenFiles, QString());
        });
        TModulIdSelDlg::SetAnswerer([this](TModulIdSelDlg &dialog) {
            OfferedIds = dialog.ModIdList()->count();
            return AnswerModuleChoice(dialog, PopAnswer(ChosenRows, -1));
        });
    }

    void TearDown() override
    {
        if (window)
            window->close();
        window.reset();
        SetAdvMessageAnswerer({});
        TFileChooser::SetAnswerer({});
        TModulIdSelDlg::SetAnswerer({});
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass stayed";
    }

    QString IniPath() const { return configHome.Path() + "/ZOLT/" + QCoreApplication::applicationName() + ".ini"; }
    void WriteIni(const QByteArray &text) const { TTempConfigHome::WriteFile(IniPath(), text); }
    QByteArray IniText() const { return TTempConfigHome::ReadFile(IniPath()); }

    // Creates and shows the window (after the test has prepared the settings file).
    void Open(const QStringList &systemPorts = {}, const QString &commandLinePort = {})
    {
        window = std::make_unique<TKSVMainForm>();
        TSimOptions options;
        options.Pacing = false;
        window->SimulatedPort().SetOptions(options);
        window->SetSysfsRoot(sysfs.path());
        if (BrandProfile >= 0)
            window->SetBrandProfile(BrandProfile);
        PortSel()->SetPortSource([systemPorts] { return systemPorts; });
        if (!commandLinePort.isEmpty())
            window->AddCommandLinePort(commandLinePort);
        window->show();
        QApplication::setActiveWindow(window.get());
    }

    template <typename T>
    T *Find(const char *name) const
    {
        T *child = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    TPortSelector *PortSel() const { return Find<TPortSelector>("CBoxPortSel"); }
    QToolButton *Button(const char *name) const { return Find<QToolButton>(name); }
    QAction *Action(const char *name) const { return Find<QAction>(name); }
    QTableWidget *Grid() const { return Find<QTableWidget>("SGridParaList"); }
    TKSVModCommProt *Engine() const { return window->KSVModProt(); }
    TModuleSimulator *Module() const { return window->SimulatedPort().Simulator(); }

    QString Panel(int i) const { return Find<QLabel>(QStringLiteral("SBarPanel%1").arg(i).toLatin1().constData())->text(); }
    QStringList Panels() const
    {
        QStringList texts;
        for (int i = 0; i < 5; ++i)
            texts << Panel(i);
        return texts;
    }

    // The user picks an entry of the port selector.
    void ChoosePort(const QString &entry)
    {
        TPortSelector *selector = PortSel();
        selector->RefreshPorts();
        const int index = selector->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        selector->setCurrentIndex(index);
        emit selector->activated(index);
    }

    // Shortcuts reach the active window only (a closed dialog may have left none active).
    void Keys(const QString &sequence)
    {
        QApplication::setActiveWindow(window.get());
        QTest::keySequence(window.get(), QKeySequence(sequence));
    }

    // Simulated module, Ctrl+A, Ctrl+I; use with ASSERT_NO_FATAL_FAILURE.
    void ConnectAndIdentify()
    {
        ChoosePort(TSimulatedPort::EntryText());
        Keys("Ctrl+A");
        ASSERT_EQ(Panel(0), "port open");
        Keys("Ctrl+I");
        ASSERT_TRUE(Engine()->CmdListValid());
        Messages.clear();
    }

    // Ctrl+E, then the user types each of the attempts into the password prompt and presses
    // Enter; when the prompt is still open after the last one it is cancelled. Returns what
    // the edit showed before each Enter.
    QStringList EnterPassword(const QStringList &attempts)
    {
        QStringList shown;
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<TSimplePasswForm *>(QApplication::activeModalWidget());
            if (!form) {
                ADD_FAILURE() << "no password prompt";
                return;
            }
            for (const QString &attempt : attempts) {
                QTest::keyClicks(form->LEditPassword(), attempt);
                shown << form->LEditPassword()->text();
                QTest::keyClick(form->LEditPassword(), Qt::Key_Return);
                if (!form->isVisible())
                    break;
            }
            if (form->isVisible())
                QTest::keyClick(form->LEditPassword(), Qt::Key_Escape);
        });
        Keys("Ctrl+E");
        return shown;
    }

    int RowOf(const QString &name) const
    {
        for (int row = 0; row < Grid()->rowCount(); ++row)
            if (Grid()->item(row, 0) && Grid()->item(row, 0)->text() == name)
                return row;
        return -1;
    }
    QString GridValue(const QString &name) const
    {
        const int row = RowOf(name);
        return row >= 0 && Grid()->item(row, 1) ? Grid()->item(row, 1)->text().trimmed() : QString();
    }
    QString ModuleValue(const QString &name) const { return Module()->Module().Value(name).join(' '); }

    QString FilePath(const QString &name) const { return filesDir.filePath(name); }

    // Ctrl+P into a PDF named name in the test's folder; returns its text as pdftotext lays it
    // out, runs of blanks given as one.
    QString PrintedWithCtrlP(const QString &name)
    {
        const QString pdf = FilePath(name);
        TPrintChooser::SetAnswerer([&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        Keys("Ctrl+P");
        TPrintChooser::SetAnswerer({});
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        if (!text.waitForFinished(30000))
            ADD_FAILURE() << "pdftotext did not finish on " << pdf.toStdString();
        return QString::fromUtf8(text.readAllStandardOutput()).simplified();
    }


    int BrandProfile = -1; // the build's unless a test chooses one before Open
    TTempConfigHome configHome;
    QTemporaryDir sysfs;
    QTemporaryDir filesDir;
    std::unique_ptr<TKSVMainForm> window;

    std::deque<int> MessageAnswers;  // empty: Ok
    std::deque<QString> ChosenFiles; // empty: the dialog is cancelled
    QList<TFileChoice> Choices;      // what each file dialog was asked for
    std::deque<int> ChosenRows;      // empty: the module choice is cancelled
    QStringList Messages;
    QList<TMsgDlgType> Kinds;
    int OfferedIds = 0;
};
