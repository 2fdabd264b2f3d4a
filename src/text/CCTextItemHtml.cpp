// JavaScript canvas output of the text item.
#include "CCTextItem.h"

#include "htmlwriter/CHtmlFontMapping.h"
#include "htmlwriter/CHtmlFormat.h"
#include "htmlwriter/CHtmlGenContext.h"
#include "items/CCGeometry.h"
#include "platform/CProfile.h"

#include <QTransform>
#include <cmath>
#include <algorithm>
#include <map>
#include <numbers>

namespace {

using CHtmlFormat::Number;

// Builds a CSS font shorthand: optional "bold ", optional "italic ", the pixel size with "px " and
// the mapped family, e.g. "bold 16px " plus the family. The same string is registered in
// PrepareHtml and looked up by FontIndex, so both must produce it alike.
QString FontString(const CCTextDeco& style)
{
    QString font;
    if (style.bold)
        font += QStringLiteral("bold ");
    if (style.italic)
        font += QStringLiteral("italic ");
    const QString face = style.fontName.isEmpty() ? CCTextDeco::DefaultFaceName() : style.fontName;
    return font + Number(style.PixelSize()) + QStringLiteral("px ")
        + CHtmlFontMapping::FamilyFor(face, CProfile());
}

// The run text as a script string. Control characters become spaces and the
// text ends at a NUL; beyond the quote and backslash escapes the literal also
// escapes "<" and the line separators, so that no text can end the page's
// script element or break the script.
QString Literal(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0)
            break;
        // Characters below 32 and 127 become one space each, so the character count is kept up to
        // a NUL.
        plain += (u < 32 || u == 127) ? QChar(u' ') : c;
    }
    return CHtmlFormat::ScriptString(plain);
}

bool IsDecorated(const CCTextDeco& style) { return style.underline || style.strikeout; }

// Strokes are drawn in one colour: a gradient gives its first stop's colour and a gradient without
// stops a fixed fallback.
quint32 SolidColorOf(const CCColorSpec& spec)
{
    if (spec.kind == CCColorSpec::Solid)
        return spec.color;
    return spec.points.isEmpty() ? 0xFF000000u : spec.points.first().color;
}

// Writes the body of one line or of the helper call; holds what every run
// needs: its font string, its literal and its style.
class CTextHtmlWriter
{
public:
    // m_x is the anchor's x as text, used as the start, end or centre of every line.
    CTextHtmlWriter(const CCTextItem& item, CHtmlGenContext& writer)
        : m_item(item), m_w(writer), m_x(Number(item.anchor.x))
    {
    }

    void Body(const std::vector<double>& baselines)
    {
        // One gradient run anywhere sends the whole text through the helper call, so that every
        // gradient spans the full text.
        bool gradient = false;
        for (const CCTextLinePtr& line : m_item.lines) {
            for (const CCTextElementPtr& run : line->runs)
                gradient = gradient || run->style->color.kind == CCColorSpec::LinearGradient;
        }
        if (gradient) {
            HelperCall(baselines);
            return;
        }
        for (size_t i = 0; i < m_item.lines.size(); ++i) {
            const CCTextLine& line = *m_item.lines[i];
            // Blank lines draw nothing, but their baselines still count, since baselines holds one
            // entry per line.
            if (line.IsBlank())
                continue;
            const QString y = Number(baselines[i]);
            switch (m_item.alignment) {
            case CCTextItem::AlignCenter:
                CentreLine(line, baselines[i], y);
                break;
            case CCTextItem::AlignRight:
                EdgeLine(line, baselines[i], y, Direction::Backward);
                break;
            default:
                EdgeLine(line, baselines[i], y, Direction::Forward);
                break;
            }
        }
    }

private:
    void FontAndFill(const CCTextElement& run)
    {
        // Font and fill are set before each run, since runs may differ.
        m_w.Font(FontString(*run.style));
        run.style->color.EmitHtmlSolidFill(m_w);
    }

    void Strokes(const CCTextElement& run, const QString& from, const QString& to, double baseline)
    {
        // Strikeout sits a quarter of the size above the baseline with width 0.04 of it; underline
        // is 0.08 of the size thick and 1.2 thicknesses below. At 20 px: strike width 0.8 at
        // baseline − 5, underline width 1.6 at baseline + 1.92.
        const double size = run.style->PixelSize();
        const quint32 color = SolidColorOf(run.style->color);
        auto stroke = [&](double width, double y) {
            m_w.LineWidth(static_cast<float>(width));
            // The dash is reset to solid each time.
            m_w.LineDash({});
            m_w.StrokeStyle(color);
            m_w.BeginPath();
            const QString yText = Number(y);
            m_w.Script(QStringLiteral("x.moveTo(") + from + u',' + yText + QStringLiteral(");\r\n"));
            m_w.Script(QStringLiteral("x.lineTo(") + to + u',' + yText + QStringLiteral(");\r\n"));
            m_w.Stroke();
        };
        if (run.style->strikeout)
            stroke(0.04 * size, baseline - 0.25 * size);
        if (run.style->underline) {
            const double u = 0.08 * size;
            stroke(u, baseline + 1.2 * u);
        }
    }

    enum class Direction { Forward, Backward };

    // One run of a left-aligned line (drawn forward from p) or a
    // right-aligned line (drawn backward from p). The pen position moves past
    // the run unless it is the line's final run in that direction.
    void AdvancingRun(const CCTextElement& run, bool final, Direction direction, double baseline,
                      const QString& y)
    {
        const bool forward = direction == Direction::Forward;
        const QString step = forward ? QStringLiteral("p+=") : QStringLiteral("p-=");
        FontAndFill(run);
        // A decorated run is measured into w, which gives both the stroke span (p to p+w forward,
        // p−w to p backward) and the step. A plain run is measured only when a later run needs the
        // step; the final run is drawn with its literal directly.
        if (IsDecorated(*run.style)) {
            m_w.Variable(u"s", Literal(run.GetText()));
            m_w.FillText(u"s", u"p", y);
            m_w.Measure();
            Strokes(run, forward ? QStringLiteral("p") : QStringLiteral("p-w"),
                    forward ? QStringLiteral("p+w") : QStringLiteral("p"), baseline);
            if (!final)
                m_w.Script(step + QStringLiteral("w;\r\n"));
        } else if (!final) {
            m_w.Variable(u"s", Literal(run.GetText()));
            m_w.FillText(u"s", u"p", y);
            m_w.Script(step + QStringLiteral("x.measureText(s).width;\r\n"));
        } else {
            m_w.FillText(Literal(run.GetText()), u"p", y);
        }
    }

    // A line aligned to one edge: a single plain run is written at once,
    // else the runs advance from that edge, forwards from the left and
    // backwards from the right.
    void EdgeLine(const CCTextLine& line, double baseline, const QString& y, Direction direction)
    {
        const bool forward = direction == Direction::Forward;
        // With end alignment each fillText ends at p, which is why the runs are taken from last to
        // first and p moves left.
        m_w.TextAlign(forward ? QStringView(u"start") : QStringView(u"end"));
        const auto& runs = line.runs;
        // One undecorated run needs no pen variable.
        if (runs.size() == 1 && !IsDecorated(*runs[0]->style)) {
            FontAndFill(*runs[0]);
            m_w.FillText(Literal(runs[0]->GetText()), m_x, y);
            return;
        }
        m_w.Variable(u"p", m_x);
        for (size_t i = 0; i < runs.size(); ++i) {
            const size_t k = forward ? i : runs.size() - 1 - i;
            AdvancingRun(*runs[k], i + 1 == runs.size(), direction, baseline, y);
        }
    }

    void CentreLine(const CCTextLine& line, double baseline, const QString& y)
    {
        const auto& runs = line.runs;
        // One plain run is simply centred on x; one decorated run is measured so it can start at x
        // − w/2 and its strokes span its width.
        if (runs.size() == 1) {
            const CCTextElement& run = *runs[0];
            if (!IsDecorated(*run.style)) {
                m_w.TextAlign(u"center");
                FontAndFill(run);
                m_w.FillText(Literal(run.GetText()), m_x, y);
                return;
            }
            m_w.TextAlign(u"start");
            FontAndFill(run);
            m_w.Variable(u"s", Literal(run.GetText()));
            m_w.Measure();
            m_w.Variable(u"p", QString(m_x + QStringLiteral("-w/2")));
            m_w.FillText(u"s", u"p", y);
            Strokes(run, QStringLiteral("p"), QStringLiteral("p+w"), baseline);
            return;
        }

        // For several runs their literals go into s, each width into a, the total into t, and the
        // pen starts at x − t/2. Widths of 30 and 50 give t = 80, so the runs start at x − 40 and
        // x − 10.
        QStringList literals;
        QStringList fonts;
        for (const CCTextElementPtr& run : runs) {
            literals << Literal(run->GetText());
            fonts << FontString(*run->style);
        }
        m_w.Variable(u"s", QString(u'[' + literals.join(u',') + u']'));
        m_w.TextAlign(u"start");
        m_w.Variable(u"a", u"[]");
        const bool sameFont = std::all_of(fonts.begin(), fonts.end(),
                                          [&fonts](const QString& f) { return f == fonts.front(); });
        // Each run is measured in its own font; when all fonts match, one font setting and one
        // loop suffice.
        if (!sameFont) {
            for (qsizetype j = 0; j < fonts.size(); ++j) {
                m_w.Font(fonts[j]);
                m_w.Script(QStringLiteral("a.push(x.measureText(s[%1]).width);\r\n").arg(j));
            }
        } else {
            m_w.Font(fonts.front());
            m_w.Script(QStringLiteral("s.forEach(function(i){a.push(x.measureText(i).width);});\r\n"));
        }
        m_w.Variable(u"t", u"0");
        m_w.Script(QStringLiteral("a.forEach(function(i){t+=i;});\r\n"));
        m_w.Variable(u"p", QString(m_x + QStringLiteral("-t/2")));
        for (size_t j = 0; j < runs.size(); ++j) {
            const CCTextElement& run = *runs[j];
            FontAndFill(run);
            m_w.FillText(QStringLiteral("s[%1]").arg(j), u"p", y);
            if (IsDecorated(*run.style))
                Strokes(run, QStringLiteral("p"), QStringLiteral("p+a[%1]").arg(j), baseline);
            if (j + 1 < runs.size())
                m_w.Script(QStringLiteral("p+=a[%1];\r\n").arg(j));
        }
    }

    // One call of the page's helper d(F,r,l,z,C), which lays the text out and
    // spans every gradient across the whole text.
    void HelperCall(const std::vector<double>& baselines)
    {
        // Distinct gradient directions relative to the text's rotation, in
        // ascending order of the angle.
        std::map<float, int> directions;
        // Keys are angles after subtracting the item's rotation, in hundredths of a degree; equal
        // directions share one entry, and the map order gives each its index.
        for (const CCTextLinePtr& line : m_item.lines) {
            for (const CCTextElementPtr& run : line->runs) {
                const CCColorSpec& c = run->style->color;
                if (c.kind == CCColorSpec::LinearGradient)
                    directions.emplace(CCGeometry::AddRotation(c.angle, -m_item.rotation), 0);
            }
        }
        QStringList directionTexts;
        int index = 0;
        for (auto& [angle, position] : directions) {
            position = index++;
            // Hundredths of a degree become radians; each direction is written as [sin, cos], so
            // angle 0 gives sin 0 and cos 1.
            const double theta = angle / 100.0 * std::numbers::pi / 180.0;
            directionTexts << u'[' + Number(std::sin(theta)) + u',' + Number(std::cos(theta)) + u']';
        }

        QStringList lineTexts;
        for (const CCTextLinePtr& line : m_item.lines) {
            QStringList runTexts;
            for (const CCTextElementPtr& run : line->runs) {
                const CCTextDeco& style = *run->style;
                const int font = std::max(0, m_w.FontIndex(FontString(style)));
                // Each run becomes [text, font index, size, decoration bits, gradient index,
                // direction index] for a gradient, or [..., -1, colour string] for a solid colour;
                // underline is bit 1 and strikeout bit 2. A failed font or gradient lookup is
                // written as 0.
                const int bits = (style.underline ? 1 : 0) | (style.strikeout ? 2 : 0);
                QString text = u'[' + Literal(run->GetText()) + u',' + QString::number(font) + u','
                    + Number(style.PixelSize()) + u',' + QString::number(bits);
                if (style.color.kind == CCColorSpec::LinearGradient) {
                    const int gradient = std::max(0, style.color.HtmlGradientIndex(m_w));
                    const auto found =
                        directions.find(CCGeometry::AddRotation(style.color.angle, -m_item.rotation));
                    const int direction = found == directions.end() ? 0 : found->second;
                    text += u',' + QString::number(gradient) + u',' + QString::number(direction);
                } else {
                    text += QStringLiteral(",-1,\"") + CHtmlFormat::Color(style.color.color) + u'"';
                }
                runTexts << text + u']';
            }
            lineTexts << u'[' + runTexts.join(u',') + u']';
        }
        QStringList baselineTexts;
        for (double b : baselines)
            baselineTexts << Number(b);

        // The call passes the lines, the x, the baselines, the alignment as its number and the
        // directions.
        m_w.Script(QStringLiteral("d([") + lineTexts.join(u',') + QStringLiteral("],") + m_x
                   + QStringLiteral(",[") + baselineTexts.join(u',') + QStringLiteral("],")
                   + QString::number(m_item.alignment) + QStringLiteral(",[")
                   + directionTexts.join(u',') + QStringLiteral("]);\r\n"));
    }

    const CCTextItem& m_item;
    CHtmlGenContext& m_w;
    const QString m_x;
};

// Baselines without measuring: the first at the anchor, each next one lower by
// the spacing times its line's largest font size.
std::vector<double> HtmlBaselines(const CCTextItem& item)
{
    std::vector<double> baselines;
    baselines.reserve(item.lines.size());
    double b = item.anchor.y;
    for (size_t i = 0; i < item.lines.size(); ++i) {
        if (i > 0)
            b += item.lineSpacing / 100.0 * item.lines[i]->LargestPixelSize();
        baselines.push_back(b);
    }
    return baselines;
}

} // namespace

void CCTextItem::PrepareHtml(CHtmlGenContext& writer) const
{
    // Registers every run's font and gradient and asks for the helper whenever any run has a
    // linear gradient, the same test Body uses to pick HelperCall, so the helper is requested
    // whenever d is called.
    for (const CCTextLinePtr& line : lines) {
        for (const CCTextElementPtr& run : line->runs) {
            writer.RegisterFont(FontString(*run->style));
            run->style->color.RegisterHtmlGradient(writer);
            if (run->style->color.kind == CCColorSpec::LinearGradient)
                writer.RequestTextHelper();
        }
    }
}

void CCTextItem::EmitHtml(CHtmlGenContext& writer) const
{
    CTextHtmlWriter body(*this, writer);
    const std::vector<double> baselines = HtmlBaselines(*this);
    // Without rotation the body is written as is; otherwise it is written inside a saved state
    // under a rotation about the anchor. rotation is in hundredths of a degree, hence the division
    // by 100; baselines stay in the unrotated frame.
    if (rotation == 0.0f) {
        body.Body(baselines);
        return;
    }
    CHtmlSavedState saved(writer);
    QTransform m;
    m.translate(anchor.x, anchor.y);
    m.rotate(rotation / 100.0);
    m.translate(-anchor.x, -anchor.y);
    writer.Transform(m);
    body.Body(baselines);
}
