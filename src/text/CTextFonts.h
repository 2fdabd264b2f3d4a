#pragma once

#include <QString>

// Font set-up of the text items.
namespace CTextFonts {

// Maps the Windows face names drawings use ("ＭＳ Ｐゴシック", "メイリオ",
// "Arial" ...) to installed faces that cover the same scripts, so that text
// renders with a Japanese face and measures the same on every run of the
// program on one machine. Runs once, after the application object exists:
// every text font is made after it (CCTextDeco::MakeFont calls it), so a
// run that draws no text never reads the font database; further calls do
// nothing.
void InstallSubstitutions();

// The installed family that draws text set in `face`: the face itself when
// it is installed, else the substitute the table above or the system's font
// matching chooses. Empty for an empty name.
QString DrawingFamily(const QString& face);

} // namespace CTextFonts
