#pragma once

#include "colour/CXColorDialogOwner.h"
#include "panels/CColorDialogLink.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class CCheckerBackground;
class CColorPaletteHost;

// Opens the live colour dialog for the property panels and turns the
// dialog's reports into the panels' notices: each dialog reports to the
// bridge, which passes the notice to the panel that opened it
// (CColorDialogNoticeSink) for as long as that panel exists. The dialog is
// a child of its panel, so the main frame's palette broadcast reaches it.
class CColorDialogBridge : public QObject, public CColorDialogOpener, public CXColorDialogOwner
{
public:
    using BackgroundSource = std::function<std::shared_ptr<const CCheckerBackground>()>;

    CColorDialogBridge(CColorPaletteHost& palette, BackgroundSource background);

    QWidget* OpenColorDialog(QWidget* owner, const QString& caption, const CCColorSpec& initial,
                             bool solidOnly) override;
    void OnColorDialogNotify(CXSelectColorDialog& dialog, const CXColorDialogNotice& notice) override;

    // The dialog's kind of edit as the panels' phase (which picks the undo
    // change kind): colour values, stop moves and directions each keep their
    // own run; structural edits are steps of their own.
    static int PhaseFor(int change);

private:
    CColorPaletteHost& m_palette;
    BackgroundSource m_background;
    QHash<const CXSelectColorDialog*, QPointer<QWidget>> m_owners;
};
