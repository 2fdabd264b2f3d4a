#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>
#include <vector>

class QGlyphRun;

// What each glyph drawn into a PDF stands for, gathered while the drawing is
// painted, and the repair of the writer's character maps with it.
//
// Qt's PDF writer numbers the glyphs of each embedded font in the order they
// are first drawn (glyph 0 first) and derives the character of each from the
// font's own character map, taking the lowest code that maps to the glyph.
// That loses text whenever shaping picked a glyph no code maps to (the
// proportional digits of the Japanese faces), and names the wrong character
// when several codes share a glyph (a Kangxi radical before the ideograph
// 日, a tab before the space) or when one glyph shows several characters
// (the "fi" ligature). Search, copy and text extraction then give wrong
// text. The painted glyphs come here with the characters they were drawn
// for, in the same order, so each font's numbers can be given their real
// text afterwards.
class CPdfTextMap
{
public:
    // The glyphs of `runs`, in drawing order, show `text`: the first glyph
    // stands for all of it, the others for nothing.
    void Add(const QList<QGlyphRun>& runs, const QString& text);

    // One font file as the writer embeds it: its glyphs in the order first
    // drawn (glyph 0 always first, as the writer numbers them) and the text
    // each stands for (first drawing wins).
    struct CFace
    {
        QByteArray postscriptName;
        QRawFont font;
        std::vector<quint32> glyphs;
        QHash<quint32, int> numberOf;      // glyph -> index in glyphs
        QHash<quint32, QString> text;      // glyph -> characters
    };
    const std::vector<CFace>& Faces() const { return m_faces; }

    // Adds an incremental update to the finished PDF `pdf` that gives every
    // font whose glyphs were all recorded here a character map with the
    // recorded text. A font whose numbering does not agree with the record
    // (its glyphs were not all drawn through here) keeps the writer's map.
    // Answers how many fonts were given a new map; `pdf` is unchanged when
    // none was.
    int Repair(QByteArray& pdf) const;

    // The PostScript name in the font's naming table (name id 6), as a PDF
    // names the font; empty when the table holds none.
    static QByteArray PostscriptName(const QRawFont& font);

private:
    CFace& FaceFor(const QRawFont& font);

    std::vector<CFace> m_faces;
    QHash<QByteArray, size_t> m_faceIndex;   // naming and header tables -> face
};
