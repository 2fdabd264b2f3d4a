#include "CFontComboBox.h"

#include <QFontDatabase>
#include <QSignalBlocker>

CFontComboBox::CFontComboBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("1002"));
    setMaxVisibleItems(20);
    // Long family names must not widen the panel; the open list shows them whole.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    Refresh();
}

QStringList CFontComboBox::OrderFamilies(const QStringList& families,
                                         const std::function<bool(const QString&)>& writesJapanese)
{
    QStringList japanese;
    QStringList others;
    for (const QString& family : families)
        (writesJapanese(family) ? japanese : others).append(family);
    QStringList ordered = japanese + others;
    if (ordered.size() > kMaxFamilies)
        ordered.resize(kMaxFamilies);
    return ordered;
}

void CFontComboBox::Refresh()
{
    const QString chosen = currentIndex() >= 0 ? currentText() : QString();
    const QStringList families = OrderFamilies(QFontDatabase::families(), [](const QString& family) {
        return QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese);
    });
    // Refilling is not a choice of the user's: no activation is reported.
    const QSignalBlocker blocker(this);
    clear();
    addItems(families);
    setCurrentIndex(chosen.isEmpty() ? -1 : findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void CFontComboBox::SelectFace(const QString& face)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(face.isEmpty() ? -1 : findText(face, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void CFontComboBox::showPopup()
{
    Refresh();
    QComboBox::showPopup();
}
