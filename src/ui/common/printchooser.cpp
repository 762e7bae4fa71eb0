/*
 * Shows Qt's print dialog for a printer the caller owns, or, once a test sets an answerer, passes
 * the printer to that function instead. The answerer lives in one function-local static and stays
 * in force until it is replaced.
 */
#include "printchooser.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

#include <utility>

namespace {

TPrintChooser::TAnswerer &PrintAnswerer()
{
    static TPrintChooser::TAnswerer answerer;
    return answerer;
}

} // namespace

bool TPrintChooser::Execute(QPrinter &Printer, QWidget *Parent)
{
    // The answerer's result stands for the dialog's; it may set up the printer itself, for example
    // its output file.
    if (PrintAnswerer())
        return PrintAnswerer()(Printer);
    QPrintDialog dialog(&Printer, Parent ? Parent : QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

void TPrintChooser::SetAnswerer(TAnswerer Answerer_)
{
    PrintAnswerer() = std::move(Answerer_);
}
