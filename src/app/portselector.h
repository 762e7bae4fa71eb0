#pragma once

#include <QComboBox>
#include <QStringList>

#include <functional>

// The tool bar's port selector: the serial ports the system lists, ordered by name, then the
// paths given on the command line that the system does not list, then the fixed entries (the
// simulated module). The list is refreshed each time the drop-down opens.
class TPortSelector : public QComboBox {
    Q_OBJECT
public:
    explicit TPortSelector(QWidget *Parent = nullptr);

    // Where the system's ports come from (tests replace it); device paths.
    using TPortSource = std::function<QStringList()>;
    void SetPortSource(TPortSource Source);
    static QStringList SystemPorts();

    // A device path offered even when the system does not list it.
    void AddExtraPort(const QString &Path);
    // An entry that is always offered last, such as "Simulated module".
    void AddFixedEntry(const QString &Text);

    // Rebuilds the items; the selected entry stays selected while it is still offered.
    void RefreshPorts();
    // The entries as last refreshed.
    QStringList PortNames() const;
    // Selects the entry with this text; no entry when it is not offered.
    void SelectPort(const QString &Text);

    void showPopup() override;

private:
    TPortSource FPortSource;
    QStringList FExtraPorts;
    QStringList FFixedEntries;
};
