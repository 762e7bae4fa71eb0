#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// The three ways of putting a document on paper that every print of the window offers: the
// print dialog, a print preview, and a PDF file without a printer.
class TPrintRunner {
public:
    enum TMode { pmPrint, pmPreview, pmPdf };
    // Draws the document on the printer; false when there was nothing to draw.
    using TPaint = std::function<bool(QPrinter &Printer)>;

    // Returns true when the document was drawn (printed, previewed or written). A PDF file that
    // cannot be written leaves the reason, as a message for the user, in Error.
    static bool Run(TMode Mode, const QString &DocName, const TPaint &Paint, QWidget *Parent,
                    QString *Error = nullptr);

    // The print dialog is TPrintChooser's, which tests answer.

private:
    static bool Confirmed(QPrinter &Printer, QWidget *Parent);
    static bool WritePdf(QPrinter &Printer, const QString &File, const TPaint &Paint, QString *Error);
};
