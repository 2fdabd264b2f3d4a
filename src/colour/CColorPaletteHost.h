#pragma once

class CColorPalette;

// Where the colour dialog finds the shared palette and reports its edits.
// The application implements it: PaletteEdited stores the palette, tells the
// other instances and sends CWindowNotice::CPaletteChanged to every window of
// the main window, which is how each open dialog (the editing one included)
// redraws its cells exactly once.
class CColorPaletteHost
{
public:
    virtual ~CColorPaletteHost() = default;

    virtual CColorPalette& Palette() = 0;
    virtual void PaletteEdited() = 0;
};
