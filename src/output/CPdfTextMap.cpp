/*
 * Records, while the drawing is painted, which glyphs of each font file were drawn and the text
 * each stands for, then patches the finished PDF so that its Type0 fonts get character maps with
 * that text. Add passes each run's font to FaceFor, which keys faces by a hash of the font's name
 * and head tables and numbers glyphs in first-drawn order, glyph 0 first. Repair reads the PDF as
 * plain bytes through ObjectStart, Dictionary, StreamObject and Reference, parses each font's
 * ToUnicode map with ReadCMap, and pairs it with an unused face of the same PostScript name whose
 * numbering agrees. It then appends an incremental update with maps from NewCMap. All drawing must
 * reach Add before Repair runs.
 */
#include "CPdfTextMap.h"

#include <QCryptographicHash>
#include <QGlyphRun>
#include <QMap>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <optional>

namespace {

// ---- reading what the writer wrote ------------------------------------------------

// The bytes between "stream" and "endstream" of object `number`, with its
// dictionary; nothing when the object is not found.
struct CStreamObject
{
    // Text inside the object's outermost << and >>, without the brackets themselves.
    QByteArray dictionary;
    // The stream bytes as stored, still encoded when the dictionary names a filter.
    QByteArray data;
};

// Answers the offset just past the "N 0 obj" header; only generation 0 is searched for.
std::optional<qsizetype> ObjectStart(const QByteArray& pdf, int number)
{
    const QByteArray head = QByteArray::number(number) + " 0 obj";
    qsizetype at = 0;
    while ((at = pdf.indexOf(head, at)) >= 0) {
        // Only at the start of a line: "115 0 obj" must not match "15 0 obj".
        if (at == 0 || pdf.at(at - 1) == '\n' || pdf.at(at - 1) == '\r')
            return at + head.size();
        // This match is not at a line start, so the search resumes past it.
        at += head.size();
    }
    return std::nullopt;
}

// The dictionary of object `number` (the text between its outermost << and
// >>, nested dictionaries and arrays included).
std::optional<QByteArray> Dictionary(const QByteArray& pdf, int number, qsizetype* end = nullptr)
{
    const std::optional<qsizetype> start = ObjectStart(pdf, number);
    if (!start)
        return std::nullopt;
    // The first << after the header is taken as the object's dictionary.
    const qsizetype open = pdf.indexOf("<<", *start);
    if (open < 0)
        return std::nullopt;
    // Each << raises the depth and each >> lowers it, both consumed as pairs: for "<</A <</B 1>>
    // >>" the depth runs 1, 2, 1, 0 and "/A <</B 1>> " is answered.
    int depth = 0;
    for (qsizetype i = open; i + 1 < pdf.size(); ++i) {
        if (pdf.at(i) == '<' && pdf.at(i + 1) == '<') {
            ++depth;
            ++i;
        } else if (pdf.at(i) == '>' && pdf.at(i + 1) == '>') {
            if (--depth == 0) {
                if (end)
                    *end = i + 2;
                return pdf.mid(open + 2, i - open - 2);
            }
            ++i;
        }
    }
    return std::nullopt;
}

std::optional<CStreamObject> StreamObject(const QByteArray& pdf, int number)
{
    qsizetype end = 0;
    const std::optional<QByteArray> dictionary = Dictionary(pdf, number, &end);
    if (!dictionary)
        return std::nullopt;
    // The keyword is looked for after the dictionary; the end of line after it may be CR, LF or
    // CRLF, and all three are skipped.
    qsizetype data = pdf.indexOf("stream", end);
    if (data < 0)
        return std::nullopt;
    data += 6;
    if (data < pdf.size() && pdf.at(data) == '\r')
        ++data;
    if (data < pdf.size() && pdf.at(data) == '\n')
        ++data;
    // The data runs to the first "endstream", and the /Length entry is not consulted, so an end of
    // line before that keyword stays in the data.
    const qsizetype stop = pdf.indexOf("endstream", data);
    if (stop < 0)
        return std::nullopt;
    return CStreamObject{*dictionary, pdf.mid(data, stop - data)};
}

std::optional<int> Reference(const QByteArray& dictionary, const char* key)
{
    // Matches an indirect reference right after the key, within the next 40 characters:
    // "/ToUnicode 12 0 R" gives 12, and with the key "/DescendantFonts [" the array's first
    // element is read.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+)\\s+0\\s+R"));
    const qsizetype at = dictionary.indexOf(key);
    if (at < 0)
        return std::nullopt;
    const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(dictionary.mid(at + qstrlen(key), 40)));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

// The hex strings and arrays of a character map body, as tokens.
QList<QByteArray> CMapTokens(const QByteArray& body)
{
    // Tokens are hex strings with their angle brackets, single [ or ], or runs of other non-space
    // bytes (keywords, numbers). "<0001> [<0041>]" gives "<0001>", "[", "<0041>", "]". An unclosed
    // < ends the scan.
    QList<QByteArray> tokens;
    qsizetype i = 0;
    while (i < body.size()) {
        const char c = body.at(i);
        if (c == '<' || c == '[' || c == ']') {
            if (c != '<') {
                tokens.append(QByteArray(1, c));
                ++i;
                continue;
            }
            const qsizetype close = body.indexOf('>', i);
            if (close < 0)
                break;
            tokens.append(body.mid(i, close - i + 1));
            i = close + 1;
        } else if (QChar::isSpace(uchar(c))) {
            ++i;
        } else {
            qsizetype j = i;
            while (j < body.size() && !QChar::isSpace(uchar(body.at(j))) && body.at(j) != '<' && body.at(j) != '['
                   && body.at(j) != ']')
                ++j;
            tokens.append(body.mid(i, j - i));
            i = j;
        }
    }
    return tokens;
}

QString HexText(const QByteArray& token)
{
    // The brackets are dropped and the hex read as big-endian UTF-16 units, with any odd trailing
    // byte ignored: "<00660069>" gives "fi".
    const QByteArray bytes = QByteArray::fromHex(token.mid(1, token.size() - 2));
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t((uchar(bytes.at(i)) << 8) | uchar(bytes.at(i + 1)))));
    return text;
}

int HexNumber(const QByteArray& token)
{
    bool ok = false;
    // Answers -1 when the digits are not hex, as for "<>".
    const int value = token.mid(1, token.size() - 2).toInt(&ok, 16);
    return ok ? value : -1;
}

// The glyph numbers and texts of a character map the writer made.
std::optional<QMap<int, QString>> ReadCMap(const QByteArray& cmap)
{
    // Maps each code to its text. A malformed entry makes the whole map unreadable, so Repair
    // leaves that font's map alone rather than act on part of it.
    QMap<int, QString> map;
    const QList<QByteArray> tokens = CMapTokens(cmap);
    enum class Section { None, Range, Char } section = Section::None;
    for (qsizetype i = 0; i < tokens.size();) {
        const QByteArray& t = tokens[i];
        if (t == "beginbfrange") {
            section = Section::Range;
            ++i;
        } else if (t == "beginbfchar") {
            section = Section::Char;
            ++i;
        } else if (t == "endbfrange" || t == "endbfchar") {
            section = Section::None;
            ++i;
        } else if (section == Section::Range && t.startsWith('<')) {
            // A range needs three tokens: its first code, its last code and its destination.
            if (i + 2 >= tokens.size())
                return std::nullopt;
            const int first = HexNumber(t);
            const int last = HexNumber(tokens[i + 1]);
            // Codes are kept within two bytes, which also bounds the loops below.
            if (first < 0 || last < first || last > 0xFFFF)
                return std::nullopt;
            if (tokens[i + 2] == "[") {
                qsizetype j = i + 3;
                for (int cid = first; cid <= last; ++cid, ++j) {
                    if (j >= tokens.size() || !tokens[j].startsWith('<'))
                        return std::nullopt;
                    map.insert(cid, HexText(tokens[j]));
                }
                if (j >= tokens.size() || tokens[j] != "]")
                    return std::nullopt;
                i = j + 1;
            } else {
                // Without an array, consecutive codes get the base text with its last unit counted
                // up: "<0003> <0005> <0041>" gives 3 "A", 4 "B", 5 "C".
                const QString base = HexText(tokens[i + 2]);
                if (base.isEmpty())
                    return std::nullopt;
                for (int cid = first; cid <= last; ++cid) {
                    QString text = base;
                    text.back() = QChar(char16_t(text.back().unicode() + (cid - first)));
                    map.insert(cid, text);
                }
                i += 3;
            }
        } else if (section == Section::Char && t.startsWith('<')) {
            if (i + 1 >= tokens.size())
                return std::nullopt;
            const int cid = HexNumber(t);
            if (cid < 0)
                return std::nullopt;
            map.insert(cid, HexText(tokens[i + 1]));
            i += 2;
        } else {
            // Keywords, counts and anything else outside an entry are skipped.
            ++i;
        }
    }
    return map;
}

// The number of glyphs a descendant font's width array covers, or nothing
// when it has none (all widths the default).
std::optional<int> GlyphCountOfWidths(const QByteArray& dictionary)
{
    // Widths come as "first [w1 w2 ...]" or "first last w"; the count is the highest glyph covered
    // plus one. "/W [0 [500 600] 5 7 300]" gives max(0 + 2, 7 + 1) = 8. The text from "[" on is
    // tokenized, so token 0 is that bracket.
    const qsizetype at = dictionary.indexOf("/W [");
    if (at < 0)
        return std::nullopt;
    QList<QByteArray> tokens = CMapTokens(dictionary.mid(at + 3));
    int count = 0;
    qsizetype i = 1;   // after the opening bracket
    while (i < tokens.size() && tokens[i] != "]") {
        bool ok = false;
        const int first = tokens[i].toInt(&ok);
        if (!ok || i + 1 >= tokens.size())
            return std::nullopt;
        if (tokens[i + 1] == "[") {
            qsizetype j = i + 2;
            int n = 0;
            while (j < tokens.size() && tokens[j] != "]") {
                ++n;
                ++j;
            }
            count = std::max(count, first + n);
            i = j + 1;
        } else {
            const int last = tokens[i + 1].toInt(&ok);
            if (!ok || i + 2 >= tokens.size())
                return std::nullopt;
            count = std::max(count, last + 1);
            i += 3;
        }
    }
    return count;
}

QByteArray Hex4(int value)
{
    // Four uppercase digits, zero-padded: 10 gives "000A".
    return QByteArray::number(value, 16).toUpper().rightJustified(4, '0');
}

QByteArray HexOf(const QString& text)
{
    // Each UTF-16 unit gives four digits, so a surrogate pair becomes two units, which is the
    // UTF-16BE form a ToUnicode map expects.
    QByteArray hex;
    for (const QChar c : text)
        hex += Hex4(c.unicode());
    return hex;
}

QByteArray NewCMap(const CPdfTextMap::CFace& face)
{
    // Each code is the glyph's index in face.glyphs, which is the writer's number for it. Glyph 0
    // and glyphs with no recorded text get no entry: with glyphs {0, 37, 12} and text {37: "fi"}
    // the single entry is "<0001> <00660069>".
    QList<QByteArray> entries;
    for (size_t cid = 1; cid < face.glyphs.size(); ++cid) {
        const QString text = face.text.value(face.glyphs[cid]);
        if (!text.isEmpty())
            entries.append('<' + Hex4(int(cid)) + "> <" + HexOf(text) + ">\n");
    }
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n"
                      "12 dict begin\n"
                      "begincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n"
                      "/CMapType 2 def\n"
                      "1 begincodespacerange\n"
                      "<0000> <FFFF>\n"
                      "endcodespacerange\n";
    // At most 100 entries a section, as the format asks.
    for (qsizetype i = 0; i < entries.size(); i += 100) {
        // With 250 entries, three sections of 100, 100 and 50 are written.
        const qsizetype n = std::min<qsizetype>(100, entries.size() - i);
        cmap += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype j = i; j < i + n; ++j)
            cmap += entries[j];
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\n"
            "CMapName currentdict /CMap defineresource pop\n"
            "end\n"
            "end\n";
    return cmap;
}

// True when the writer's numbering of the font's glyphs is the recorded
// one: as many glyphs, and each character the writer named maps to the
// glyph recorded under its number.
bool NumberingAgrees(const CPdfTextMap::CFace& face, const QMap<int, QString>& written, std::optional<int> glyphCount)
{
    // When the font has a width array, the glyph count it implies must equal the recorded glyph
    // count.
    if (glyphCount && *glyphCount != int(face.glyphs.size()))
        return false;
    int checked = 0;
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        // Code 0 is glyph 0 on both sides by construction, so it proves nothing.
        if (it.key() == 0)
            continue;
        if (it.key() >= int(face.glyphs.size()))
            return false;
        // The writer's text for a code must give exactly one glyph through the font's own
        // character map, and that glyph must be the one recorded under the same number.
        const QList<quint32> glyphs = face.font.glyphIndexesForString(it.value());
        if (glyphs.size() != 1 || glyphs.front() != face.glyphs[size_t(it.key())])
            return false;
        ++checked;
    }
    // With no width array and no checked entry, nothing confirms the numbering, so it is not
    // trusted.
    return glyphCount || checked > 0;
}

} // namespace

// ---- recording ------------------------------------------------------------------------

QByteArray CPdfTextMap::PostscriptName(const QRawFont& font)
{
    // The naming table holds a count at byte 2 and a storage offset at byte 4, followed by 12-byte
    // records of platform, encoding, language, name id, length and offset.
    const QByteArray table = font.fontTable("name");
    if (table.size() < 6)
        return QByteArray();
    // Reads a big-endian 16-bit value, or -1 past the table's end, so a truncated record fails the
    // checks below.
    const auto u16 = [&table](qsizetype at) -> int {
        return at + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + at) : -1;
    };
    const int count = u16(2);
    const int storage = u16(4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        const int platform = u16(record);
        const int nameId = u16(record + 6);
        const int length = u16(record + 8);
        const int offset = u16(record + 10);
        // Records of other name ids, or whose string lies outside the table, are skipped.
        if (nameId != 6 || length < 0 || offset < 0 || storage + offset + length > table.size())
            continue;
        const QByteArray raw = table.mid(storage + offset, length);
        if (platform == 1)
            return raw;
        // Unicode and Windows records hold UTF-16BE; keeping each unit's low byte gives the name
        // when it is ASCII. The first usable record wins, and records of other platforms are
        // passed over.
        if (platform == 0 || platform == 3) {
            QByteArray name;
            for (qsizetype j = 1; j < raw.size(); j += 2)
                name += raw.at(j);
            return name;
        }
    }
    return QByteArray();
}

// The answered reference points into m_faces; a later new face can reallocate the vector, so Add
// uses it only until its next call here.
CPdfTextMap::CFace& CPdfTextMap::FaceFor(const QRawFont& font)
{
    // One font file is one embedded font whatever its size or synthesized
    // style: its naming and header tables tell it apart.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(font.fontTable("name"));
    hash.addData(font.fontTable("head"));
    const QByteArray key = hash.result();
    const auto found = m_faceIndex.constFind(key);
    if (found != m_faceIndex.cend())
        return m_faces[*found];
    CFace face;
    face.postscriptName = PostscriptName(font);
    face.font = font;
    // The writer numbers glyph 0 first, so each new face begins with it at number 0.
    face.glyphs.push_back(0);
    face.numberOf.insert(0, 0);
    m_faceIndex.insert(key, m_faces.size());
    m_faces.push_back(std::move(face));
    return m_faces.back();
}

void CPdfTextMap::Add(const QList<QGlyphRun>& runs, const QString& text)
{
    // Only the first glyph counted across all runs takes the text; if that glyph is 0, no glyph of
    // this call gets it.
    bool first = true;
    for (const QGlyphRun& run : runs) {
        // Only glyphs of a font file reach the writer's fonts.
        if (run.glyphIndexes().isEmpty() || run.rawFont().fontTable("head").isEmpty())
            continue;
        CFace& face = FaceFor(run.rawFont());
        for (const quint32 glyph : run.glyphIndexes()) {
            if (!face.numberOf.contains(glyph)) {
                face.numberOf.insert(glyph, int(face.glyphs.size()));
                face.glyphs.push_back(glyph);
            }
            if (first && glyph != 0 && !text.isEmpty() && !face.text.contains(glyph))
                face.text.insert(glyph, text);
            first = false;
        }
    }
}

// ---- repairing ---------------------------------------------------------------------------

int CPdfTextMap::Repair(QByteArray& pdf) const
{
    // The writer's fonts, in the order it made them (first drawn first).
    static const QRegularExpression fontPattern(
        QStringLiteral("(?:^|[\\r\\n])(\\d+) 0 obj\\s*<<\\s*/Type\\s*/Font\\s*/Subtype\\s*/Type0\\s*/BaseFont\\s*/([^\\s/>]+)"));
    // Latin-1 turns every byte into one character, so nothing in the file is lost before matching.
    const QString text = QString::fromLatin1(pdf);
    struct CFont
    {
        int object = 0;
        QByteArray baseFont;
    };
    QList<CFont> fonts;
    for (QRegularExpressionMatchIterator it = fontPattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // A font is found only when its dictionary lists /Type, /Subtype and /BaseFont in this
        // order.
        fonts.append(CFont{m.captured(1).toInt(), m.captured(2).toLatin1()});
    }
    std::sort(fonts.begin(), fonts.end(), [](const CFont& a, const CFont& b) { return a.object < b.object; });

    // Spaces and underscores are ignored when names are compared.
    const auto plain = [](QByteArray name) { return name.replace(' ', "").replace('_', ""); };
    // Each face can be given to at most one font.
    std::vector<bool> used(m_faces.size(), false);
    QMap<int, QByteArray> replacements;   // character map object -> new stream
    for (const CFont& font : fonts) {
        const std::optional<QByteArray> dictionary = Dictionary(pdf, font.object);
        if (!dictionary)
            continue;
        const std::optional<int> toUnicode = Reference(*dictionary, "/ToUnicode");
        const std::optional<int> descendant = Reference(*dictionary, "/DescendantFonts [");
        if (!toUnicode || !descendant)
            continue;
        const std::optional<CStreamObject> cmap = StreamObject(pdf, *toUnicode);
        const std::optional<QByteArray> cidFont = Dictionary(pdf, *descendant);
        // A compressed map is skipped, since ReadCMap reads plain text.
        if (!cmap || !cidFont || cmap->dictionary.contains("/Filter"))
            continue;
        const std::optional<QMap<int, QString>> written = ReadCMap(cmap->data);
        if (!written)
            continue;
        // Only the first unused face with a matching name is tried; if its numbering disagrees,
        // the font keeps the writer's map.
        for (size_t i = 0; i < m_faces.size(); ++i) {
            if (used[i] || plain(m_faces[i].postscriptName) != plain(font.baseFont))
                continue;
            if (NumberingAgrees(m_faces[i], *written, GlyphCountOfWidths(*cidFont))) {
                used[i] = true;
                replacements.insert(*toUnicode, NewCMap(m_faces[i]));
            }
            break;
        }
    }
    if (replacements.isEmpty())
        return 0;

    // An incremental update: the new maps as new versions of their objects,
    // an index of them and a trailer that points back at the writer's.
    static const QRegularExpression startPattern(QStringLiteral("startxref\\s+(\\d+)\\s*%%EOF\\s*$"));
    // The offset after startxref is the writer's cross-reference table, which the new trailer
    // names as /Prev.
    const QRegularExpressionMatch start = startPattern.match(text);
    // Without a trailer keyword, nothing is changed.
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    if (!start.hasMatch() || trailerAt < 0)
        return 0;
    const QByteArray trailer = pdf.mid(trailerAt);
    static const QRegularExpression sizePattern(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootPattern(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression infoPattern(QStringLiteral("/Info\\s+(\\d+\\s+\\d+\\s+R)"));
    const QString trailerText = QString::fromLatin1(trailer);
    const QRegularExpressionMatch size = sizePattern.match(trailerText);
    const QRegularExpressionMatch root = rootPattern.match(trailerText);
    const QRegularExpressionMatch info = infoPattern.match(trailerText);
    if (!size.hasMatch() || !root.hasMatch())
        return 0;

    QByteArray update;
    if (!pdf.endsWith('\n'))
        update += '\n';
    QMap<int, qsizetype> offsets;
    for (auto it = replacements.cbegin(); it != replacements.cend(); ++it) {
        // Offsets count from the start of the whole file: for a 10000-byte PDF not ending in LF,
        // the first object starts at 10001.
        offsets.insert(it.key(), pdf.size() + update.size());
        // Each new object reuses the number of the map it replaces, so the fonts' references now
        // reach the new map.
        update += QByteArray::number(it.key()) + " 0 obj\n<<\n/Length " + QByteArray::number(it.value().size())
                  + "\n>>\nstream\n" + it.value() + "\nendstream\nendobj\n";
    }
    const qsizetype xrefAt = pdf.size() + update.size();
    update += "xref\n";
    // One subsection per object, each entry 20 bytes: an offset of 10001 gives "0000010001 00000 n
    // " and an LF.
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it)
        update += QByteArray::number(it.key()) + " 1\n" + QByteArray::number(it.value()).rightJustified(10, '0')
                  + " 00000 n \n";
    // /Size is kept, since no object numbers are added.
    update += "trailer\n<<\n/Size " + size.captured(1).toLatin1() + "\n/Root " + root.captured(1).toLatin1() + '\n';
    if (info.hasMatch())
        update += "/Info " + info.captured(1).toLatin1() + '\n';
    update += "/Prev " + start.captured(1).toLatin1() + "\n>>\nstartxref\n" + QByteArray::number(xrefAt)
              + "\n%%EOF\n";
    pdf += update;
    // Counts the fonts given a new map, which is also the number of objects appended.
    return int(replacements.size());
}
