#pragma once

#include <QComboBox>
#include <QStringList>
#include <functional>

// The list of installed font families of the text panel. Faces that can
// write Japanese come first, each group in the font database's order; at most
// kMaxFamilies entries. Opening the list enumerates the fonts again, so faces
// installed meanwhile appear, and keeps the chosen face chosen (or none when
// it is gone).
class CFontComboBox : public QComboBox
{
    Q_OBJECT

public:
    static constexpr int kMaxFamilies = 2048;

    explicit CFontComboBox(QWidget* parent = nullptr);

    // Fills the list afresh, keeping the chosen face.
    void Refresh();
    // Chooses the face by exact name; no selection when it is not listed.
    void SelectFace(const QString& face);

    // The list order for `families`: those `writesJapanese` accepts first,
    // both groups in their given order, cut to kMaxFamilies.
    static QStringList OrderFamilies(const QStringList& families,
                                     const std::function<bool(const QString&)>& writesJapanese);

    void showPopup() override;
};
