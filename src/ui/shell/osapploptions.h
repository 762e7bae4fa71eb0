#pragma once

#include "osapplini.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;
class TApplOptionsDlgForm;

// One hidden option: a name and whether it is on. Id is the number the collection gave it.
struct TOptionItem {
    bool Enabled = false;
    QString Name;
    int Id = 0;
};

// Hidden options the user switches in a small dialog ("Options"). They live for the run only:
// every start begins with the states the program sets.
class TosApplOptions : public QObject {
    Q_OBJECT
public:
    using TOptionStateChanged = std::function<void(QObject *Sender, const QString &Name, int Index, int Id)>;

    explicit TosApplOptions(QObject *Owner = nullptr);
    ~TosApplOptions() override;

    QList<TOptionItem> Options() const { return FOptions; }
    // Copies the items; each gets a new id.
    void SetOptions(const QList<TOptionItem> &Items);
    void AddOption(const QString &Name, bool Enabled = false);

    // A reference only: the options are not stored.
    void SetApplIni(TosApplIni *Ini) { FApplIni = Ini; }
    TosApplIni *ApplIni() const { return FApplIni.data(); }

    // Fired for each option whose state the user changed.
    TOptionStateChanged OnOptionStateChanged;

    // Shows the options with their states; on OK takes the changed ones and returns true.
    bool Execute(QWidget *Parent = nullptr);
    TApplOptionsDlgForm *Form() const { return FForm; }

private:
    QList<TOptionItem> FOptions;
    int FNextId = 0;
    QPointer<TosApplIni> FApplIni;
    TApplOptionsDlgForm *FForm = nullptr;
};
