#pragma once

#include <QFont>
#include <QFrame>

class QLabel;

// One read-out row of the monitor: the value's name at the left, its unit at the right, the
// value between them in large type, and its help text in small type along the bottom.
class TKSVMonitorInfoPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 300;
    static constexpr int DesignHeight = 55;

    explicit TKSVMonitorInfoPanel(QWidget *Parent = nullptr);

    QLabel *Info() const { return FInfo; }
    QLabel *Para() const { return FPara; }
    QLabel *PUnit() const { return FPUnit; }
    QLabel *Data() const { return FData; }

    QFont ParaFont() const { return FParaFont; }
    void SetParaFont(const QFont &Font);
    QFont InfoFont() const { return FInfoFont; }
    void SetInfoFont(const QFont &Font);

    // The design height, or more when the fonts need it (large fonts, high-DPI screens).
    int RowHeight() const;
    // Width of the name column: at least Width, more when the name needs it.
    void SetParaWidth(int Width);

    // Writes the four labels at once.
    void ShowTexts(const QString &Name, const QString &Help, const QString &Unit, const QString &Value);

private:
    void ApplyParaFont();

    QFont FParaFont;
    QFont FInfoFont;
    QLabel *FInfo = nullptr;
    QLabel *FPara = nullptr;
    QLabel *FPUnit = nullptr;
    QLabel *FData = nullptr;
};
