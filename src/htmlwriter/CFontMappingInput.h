#pragma once

#include <QString>

class CProfile;

// What the user types as the CSS font family of an editing font face, and how
// it is kept in the "FontMapping" settings section (one string value per
// face name; absent means the automatic family).
namespace CFontMappingInput {

// The family text to store for what was typed: a leading "font-family" is
// dropped and, when a ":" follows it, the colon too with white space trimmed
// from both ends, so a pasted CSS declaration keeps only its value. Anything
// else is kept exactly as typed.
QString Normalize(const QString& typed);

// The value name a face is stored under. The settings store reads "/" and
// "\\" in a value name as separators of nested groups, so a face name
// holding either would be split up and never read back; they are written
// as "%2F" and "%5C", and "%" itself as "%25" so that no two faces share a
// name.
QString KeyFor(const QString& face);

// The user's family for `face`, empty when none is set.
QString StoredFamily(const CProfile& profile, const QString& face);

// Stores the normalized text for `face`; an empty result removes the value so
// the face goes back to the automatic family.
void Store(CProfile& profile, const QString& face, const QString& typed);

} // namespace CFontMappingInput
