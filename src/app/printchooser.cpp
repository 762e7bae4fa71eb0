/*
 * Shows a print dialog for the printer, unless an answerer has been set. In that case the answerer
 * decides, and no dialog appears.
 */
#include "printchooser.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

// This is a function-local static, so the answerer is created on first use and shared by every
// call. An empty function means the real dialog is shown.
TPrintChooser::TAnswerer &Answerer()
{
    static TPrintChooser::TAnswerer answerer;
    return answerer;
}

} // namespace

bool TPrintChooser::Execute(QPrinter &Printer, QWidget *Parent)
{
    if (Answerer())
        return Answerer()(Printer);
    QPrintDialog dialog(&Printer, Parent);
    return dialog.exec() == QDialog::Accepted;
}

void TPrintChooser::SetAnswerer(TAnswerer Answerer_)
{
    Answerer() = std::move(Answerer_);
}
