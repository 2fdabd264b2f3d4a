#pragma once

#include <QDialog>
#include <QList>

class CGridSettings;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// Dialog 333 "グリッド設定": the grid switch, the current preset and the
// intervals and origins of the five presets. OK writes them into the grid
// state it was opened on; Cancel changes nothing.
class CGridSettingDialog : public QDialog
{
    Q_OBJECT

public:
    // Control ids, used as object names ("idc1045" …).
    static constexpr int kSwitchId = 1045;
    static constexpr int kFirstRadioId = 1077;
    static constexpr int kIntervalXIds[5] = {1046, 1047, 1048, 1049, 1050};
    static constexpr int kIntervalYIds[5] = {1001, 1004, 1007, 1010, 1013};
    static constexpr int kOriginXIds[5] = {1002, 1005, 1008, 1011, 1014};
    static constexpr int kOriginYIds[5] = {1003, 1006, 1009, 1012, 1015};

    CGridSettingDialog(CGridSettings& grid, QWidget* parent = nullptr);

    static QString ObjectName(int id) { return QStringLiteral("idc%1").arg(id); }
    // "%.2f".
    static QString FormatValue(float value);
    // A decimal number as typed; text that is no number reads 0.
    static float ParseValue(const QString& text);

    void accept() override;

private:
    struct Row
    {
        QRadioButton* radio = nullptr;
        QLineEdit* intervalX = nullptr;
        QLineEdit* intervalY = nullptr;
        QLineEdit* originX = nullptr;
        QLineEdit* originY = nullptr;
    };

    CGridSettings& m_grid;
    QCheckBox* m_switch = nullptr;
    QList<Row> m_rows;
};
