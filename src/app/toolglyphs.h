#pragma once

#include <QIcon>

// The pictures of the main window's tool bar buttons, drawn at every screen scale.
class TToolGlyphs {
public:
    enum TGlyph {
        tgConnected,    // connect button while connected
        tgDisconnected, // connect button while disconnected
        tgIdentify,
        tgParamList,
        tgMonitor,
        tgScope,
        tgTerminal,
        tgClearTerminal,
        tgOpen,
        tgSave,
        tgPrint,
        tgSettings,
        tgPassword,
    };

    static QIcon Icon(TGlyph Glyph);
};
