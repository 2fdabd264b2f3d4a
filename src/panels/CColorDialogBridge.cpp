/*
 * Opens one colour dialog per request and records which panel opened it, using a guarded pointer.
 * Each report from a dialog is turned into a CColorDialogNotice and sent to that panel. A dialog's
 * entry is dropped when the dialog reports Closed or when it is destroyed.
 */
#include "CColorDialogBridge.h"

#include "colour/CCheckerBackground.h"
#include "colour/CXSelectColorDialog.h"
#include "panels/CColorDialogLink.h"

CColorDialogBridge::CColorDialogBridge(CColorPaletteHost& palette, BackgroundSource background)
    : m_palette(palette), m_background(std::move(background))
{
}

QWidget* CColorDialogBridge::OpenColorDialog(QWidget* owner, const QString& caption, const CCColorSpec& initial,
                                             bool solidOnly)
{
    CXSelectColorDialog::Options options;
    options.spec = initial;
    options.gradientAllowed = !solidOnly;
    options.showAlphaInHex = true;
    options.caption = caption;
    // A background is set only when a source was given; otherwise the options keep their default
    // background.
    if (m_background)
        options.background = m_background();
    auto* dialog = new CXSelectColorDialog(m_palette, this, options, owner);
    // QPointer makes a deleted panel read as null, so that panel's dialogs stop delivering
    // reports.
    m_owners.insert(dialog, QPointer<QWidget>(owner));
    // A dialog that goes with its panel sends no last report.
    connect(dialog, &QObject::destroyed, this, [this, dialog] { m_owners.remove(dialog); });
    dialog->show();
    return dialog;
}

void CColorDialogBridge::OnColorDialogNotify(CXSelectColorDialog& dialog, const CXColorDialogNotice& notice)
{
    // An unknown dialog yields a null pointer, so its reports go nowhere.
    const QPointer<QWidget> owner = m_owners.value(&dialog);
    // The owner is copied before the entry is removed, so the Closed report still reaches the
    // panel.
    if (notice.state == CXColorDialogNotice::Closed)
        m_owners.remove(&dialog);
    if (!owner)
        return;
    CColorDialogNotice out;
    out.code = notice.state;
    out.phase = PhaseFor(notice.change);
    out.color = notice.spec;
    // Owners that are not a CColorDialogNoticeSink receive nothing.
    if (auto* sink = dynamic_cast<CColorDialogNoticeSink*>(owner.data()))
        sink->OnColorNotice(&dialog, out);
}

int CColorDialogBridge::PhaseFor(int change)
{
    switch (change) {
    case CXColorDialogNotice::ColorValue: return CColorDialogNotice::FirstPhase;
    case CXColorDialogNotice::StopMoved: return CColorDialogNotice::SecondPhase;
    case CXColorDialogNotice::DirectionChanged: return CColorDialogNotice::ThirdPhase;
    // Any other kind of change maps to NoPhase, which ChangeKindForPhase turns into an undo step
    // of its own.
    default: return CColorDialogNotice::NoPhase;
    }
}
