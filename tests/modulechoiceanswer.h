#pragma once

#include "modulidseldlg.h"

#include <QListWidget>

// Answers the module choice as a user would: marks the entry of row and presses OK, or cancels
// when row is negative.
inline int AnswerModuleChoice(TModulIdSelDlg &dialog, int row)
{
    if (row < 0 || row >= dialog.ModIdList()->count())
        return int(QDialog::Rejected);
    dialog.ModIdList()->item(row)->setSelected(true);
    return int(QDialog::Accepted);
}
