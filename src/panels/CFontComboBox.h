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
    // Chooses the face by exact name. A face that is not installed (the
    // Windows faces drawings name) shows the installed family that draws
    // it, so the box always names what the text looks like; no selection
    // for an empty name (mixed faces).
    void SelectFace(const QString& face);
    // The face the texts store for what the box shows: the name given to
    // SelectFace when the box shows its substitute, else the chosen entry;
    // empty when nothing is chosen.
    QString ChosenFace() const;

    // The list order for `families`: those `writesJapanese` accepts first,
    // both groups in their given order, cut to kMaxFamilies.
    static QStringList OrderFamilies(const QStringList& families,
                                     const std::function<bool(const QString&)>& writesJapanese);

    void showPopup() override;

private:
    // The name SelectFace was given when the box shows its substitute;
    // cleared when the user chooses an entry.
    QString m_substitutedFace;
};
