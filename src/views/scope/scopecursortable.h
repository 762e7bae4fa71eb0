#pragma once

#include "cursorinfo.h"

#include <QTableWidget>

class TKSVScope;

// The small table under the scope picture: for every shown channel its value at time cursor 1,
// at cursor 2 and their difference, and a last row with dt and 1/dt. Shown while the time
// cursors are.
class TScopeCursorTable : public QTableWidget {
    Q_OBJECT
public:
    explicit TScopeCursorTable(const TKSVScope *Scope, QWidget *Parent = nullptr);
    void Refresh(const TCursorInfo &Info, bool Show);

private:
    void SetRow(int Row, const QStringList &Texts, const QColor &Color);

    const TKSVScope *FScope;
};
