#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

#include <functional>

// The tool bar's port selector: the serial ports the system lists, ordered by name, then the
// paths given on the command line that the system does not list, then the network ports typed
// before (rfc2217://HOST:PORT, socket://HOST:PORT), then the fixed entries (the simulated
// module). The list is refreshed each time the drop-down opens. A port name may be typed and
// confirmed with Enter; the owner decides whether to take it.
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
    // The network ports typed before, offered after the local ones.
    void SetNetworkPorts(const QStringList &Names);
    // Told of a name typed and confirmed with Enter that is not the entry selected.
    std::function<void(const QString &Text)> OnPortTyped;

    // Rebuilds the items; the selected entry stays selected while it is still offered.
    void RefreshPorts();
    // The entries as last refreshed.
    QStringList PortNames() const;
    // Selects the entry with this text; no entry when it is not offered.
    void SelectPort(const QString &Text);
    // The entry selected (not what is being typed); empty with none.
    QString SelectedPort() const;

    void showPopup() override;

private:
    void HandleReturn();
    TPortSource FPortSource;
    QStringList FExtraPorts;
    QStringList FNetworkPorts;
    QStringList FFixedEntries;
};
