#pragma once

#include <functional>

class QPrinter;
class QWidget;

// The print dialog asked before every print. Tests answer it without a dialog, typically by
// pointing the printer at a PDF file.
class TPrintChooser {
public:
    // True when the user confirmed the dialog; the printer then carries the choices.
    static bool Execute(QPrinter &Printer, QWidget *Parent = nullptr);

    using TAnswerer = std::function<bool(QPrinter &Printer)>;
    static void SetAnswerer(TAnswerer Answerer);
};
