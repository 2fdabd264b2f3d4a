/*
 * Builds and runs the export-scale dialog: a combo box of preset percents, a checkbox for
 * exporting only the selection, and a label showing the image size those choices give. The size
 * label is recomputed whenever the percent or the checkbox changes. Ask reads the last percent
 * from the profile and builds the dialog with it. It then offers the selection, runs the dialog
 * modally, and on OK writes the percent back and returns it as a scale factor.
 */
#include "CImageScaleDialog.h"

#include "output/CCanvasRenderer.h"
#include "platform/CProfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFormLayout>
#include <QLabel>
#include <iterator>

namespace {

const QString kSection = QStringLiteral("Settings");
const QString kEntry = QStringLiteral("ImageExportScale");

} // namespace

CImageScaleDialog::CImageScaleDialog(const QSize& canvas, int percent, QWidget* parent)
    : QDialog(parent), m_canvas(canvas)
{
    setWindowTitle(QStringLiteral("画像の倍率"));
    m_choice = new QComboBox(this);
    m_choice->setObjectName(QStringLiteral("scale"));
    for (const int preset : kPresetPercents)
        m_choice->addItem(QStringLiteral("%1 %").arg(preset), preset);
    const int index = m_choice->findData(percent);
    // findData gives -1 when the stored percent is not a preset (say 120 from the profile), so the
    // default preset 100 is selected instead.
    m_choice->setCurrentIndex(index >= 0 ? index : m_choice->findData(kDefaultPercent));
    m_size = new QLabel(this);
    m_size->setObjectName(QStringLiteral("size"));
    m_selectionOnly = new QCheckBox(QStringLiteral("選択範囲のみ(&O)"), this);
    m_selectionOnly->setObjectName(QStringLiteral("selectionOnly"));
    // Stays hidden until OfferSelection gets a non-empty size.
    m_selectionOnly->setVisible(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Qt's own captions are English unless a translation is loaded.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("倍率(&S):"), m_choice);
    form->addRow(m_selectionOnly);
    form->addRow(QStringLiteral("画像の大きさ:"), m_size);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_choice, &QComboBox::currentIndexChanged, this, &CImageScaleDialog::ShowSize);
    connect(m_selectionOnly, &QCheckBox::toggled, this, &CImageScaleDialog::ShowSize);
    // Fills the label once for the starting choice, since no signal has fired yet.
    ShowSize();
}

void CImageScaleDialog::OfferSelection(const QSize& selection)
{
    m_selection = selection;
    m_selectionOnly->setVisible(!selection.isEmpty());
    // Unchecking fires toggled, so a box that was checked also updates the label through ShowSize.
    if (selection.isEmpty())
        m_selectionOnly->setChecked(false);
    ShowSize();
}

bool CImageScaleDialog::SelectionOnly() const
{
    // Both conditions matter: a box left checked with an empty selection still means the whole
    // canvas.
    return m_selectionOnly->isChecked() && !m_selection.isEmpty();
}

int CImageScaleDialog::Percent() const
{
    return m_choice->currentData().toInt();
}

void CImageScaleDialog::ShowSize()
{
    // Percent 150 becomes a factor of 1.5, applied to the selection's size when SelectionOnly
    // holds and to the canvas size otherwise.
    const QSize size = CCanvasRenderer::ScaledSize(SelectionOnly() ? m_selection : m_canvas, Percent() / 100.0);
    m_size->setText(QStringLiteral("%1 × %2 ピクセル").arg(size.width()).arg(size.height()));
}

std::optional<CImageScaleDialog::CChoice> CImageScaleDialog::Ask(const QSize& canvas, const QSize& selection,
                                                                  CProfile& profile, QWidget* parent)
{
    CImageScaleDialog dialog(canvas, profile.GetInt(kSection, kEntry, kDefaultPercent), parent);
    dialog.OfferSelection(selection);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Written only on OK, so cancelling keeps the earlier value; the percent is stored, and the
    // factor returned (200 gives 2.0).
    profile.WriteInt(kSection, kEntry, dialog.Percent());
    return CChoice{dialog.Percent() / 100.0, dialog.SelectionOnly()};
}
