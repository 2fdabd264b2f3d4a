#pragma once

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

} // namespace CTextFonts
