#pragma once

#include <QString>

class CProfile;

// The CSS font-family text an editing font face becomes in an HTML export:
// the user's choice from the "FontMapping" settings section when there is
// one, else the face name followed by a generic family (monospace, serif or
// sans-serif) found by measuring the face.
namespace CHtmlFontMapping {

QString FamilyFor(const QString& face, const CProfile& profile);
// The automatic result (face name and measured generic family), cached per
// face for the life of the program.
QString AutomaticFamilyFor(const QString& face);

} // namespace CHtmlFontMapping
