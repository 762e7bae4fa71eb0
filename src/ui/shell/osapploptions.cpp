/*
 * Keeps the option list and shows it in its dialog. Execute loads every option as a checkable row
 * and runs the dialog. On OK it writes each changed check back and reports it through
 * OnOptionStateChanged; Cancel changes nothing.
 */
#include "osapploptions.h"

#include "apploptionsdlgform.h"

#include <QListWidget>

TosApplOptions::TosApplOptions(QObject *Owner) : QObject(Owner)
{
    // The dialog gets Owner as its parent only when Owner is a widget. Otherwise it has no parent,
    // and the destructor deletes it.
    FForm = new TApplOptionsDlgForm(qobject_cast<QWidget *>(Owner));
}

TosApplOptions::~TosApplOptions()
{
    if (!FForm->parent())
        delete FForm;
}

void TosApplOptions::SetOptions(const QList<TOptionItem> &Items)
{
    FOptions.clear();
    for (const TOptionItem &item : Items)
        AddOption(item.Name, item.Enabled);
}

void TosApplOptions::AddOption(const QString &Name, bool Enabled)
{
    // SetOptions never resets the counter, so ids stay unique across repeated calls.
    FOptions.append({Enabled, Name, FNextId++});
}

bool TosApplOptions::Execute(QWidget *Parent)
{
    if (Parent && FForm->parentWidget() != Parent)
        FForm->setParent(Parent, FForm->windowFlags());
    QListWidget *list = FForm->ChkLBox();
    list->clear();
    for (const TOptionItem &option : FOptions) {
        auto *entry = new QListWidgetItem(option.Name, list);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        entry->setCheckState(option.Enabled ? Qt::Checked : Qt::Unchecked);
    }
    if (FForm->exec() != QDialog::Accepted)
        return false;
    // Rows match options by index, because the list was filled from FOptions in the same order.
    for (int i = 0; i < FOptions.size() && i < list->count(); ++i) {
        const bool checked = list->item(i)->checkState() == Qt::Checked;
        if (checked == FOptions[i].Enabled)
            continue;
        FOptions[i].Enabled = checked;
        if (OnOptionStateChanged)
            OnOptionStateChanged(this, FOptions[i].Name, i, FOptions[i].Id);
    }
    return true;
}
