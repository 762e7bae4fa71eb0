#pragma once

#include "advmessagedlg.h"
#include "modcommandlist.h"
#include "paramlisteditdlgform.h"
#include "readoutline.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Fills a command list from readout lines (fields separated by backslashes).
inline void AddReadoutLines(TModCommandList &list, const QStringList &lines)
{
    for (const QString &line : lines) {
        auto cmd = ParseReadoutLine(line);
        ASSERT_TRUE(cmd) << line.toStdString();
        list.Add(cmd.release());
    }
}

// Answers every message box with OK and keeps the texts.
struct TMessageRecorder {
    TMessageRecorder()
    {
        SetAdvMessageAnswerer([this](const QString &msg, TMsgDlgType kind, TMsgDlgButtons buttons) {
            Messages << msg;
            EXPECT_EQ(kind, mkError);
            EXPECT_EQ(buttons, TMsgDlgButtons(mbOK));
            return int(mrOk);
        });
    }
    ~TMessageRecorder() { SetAdvMessageAnswerer(nullptr); }
    QStringList Messages;
};

// Runs step on the edit dialog as soon as its modal loop runs and the dialog is the active window
// (as it is for a user: focus and mouse clicks work from then on). A dialog the step leaves open
// is closed (and reported) so that a failing test cannot hang. *opened tells whether it was shown.
inline void WhenDialogShown(std::function<void(TParamListEditDlgForm *form)> step, bool *opened = nullptr)
{
    if (opened)
        *opened = false;
    QTimer::singleShot(0, [step, opened] {
        auto *form = qobject_cast<TParamListEditDlgForm *>(QApplication::activeModalWidget());
        if (opened)
            *opened = form != nullptr;
        if (!form)
            return;
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        step(form);
        if (form->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            form->hide();
        }
    });
}

template <typename T>
T *Child(QObject *parent, const char *name)
{
    T *child = parent->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}
