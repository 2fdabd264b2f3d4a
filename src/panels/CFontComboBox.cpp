#include "CFontComboBox.h"

#include "text/CTextFonts.h"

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
    // The user's choice is the face from now on (connected before any
    // listener of the panel, so they see it already).
    connect(this, &QComboBox::activated, this, [this] { m_substitutedFace.clear(); });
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
    m_substitutedFace.clear();
    if (face.isEmpty()) {
        setCurrentIndex(-1);
        return;
    }
    int index = findText(face, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        index = findText(CTextFonts::DrawingFamily(face), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            m_substitutedFace = face;
    }
    setCurrentIndex(index);
}

QString CFontComboBox::ChosenFace() const
{
    if (currentIndex() < 0)
        return QString();
    return m_substitutedFace.isEmpty() ? currentText() : m_substitutedFace;
}

void CFontComboBox::showPopup()
{
    Refresh();
    QComboBox::showPopup();
}
