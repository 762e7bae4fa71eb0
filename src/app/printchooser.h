#pragma once

#include <functional>

class QPrinter;
class QWidget;

// The print dialog of the windows; tests answer it (and may point the printer at a PDF file)
// without showing a dialog.
class TPrintChooser {
public:
    // True when the user confirmed the printer.
    static bool Execute(QPrinter &Printer, QWidget *Parent = nullptr);

    using TAnswerer = std::function<bool(QPrinter &Printer)>;
    static void SetAnswerer(TAnswerer Answerer);
};
