/*
 * Writes a page's canvas script through a CHtmlOutputFile, one drawing call at a time. Copies made
 * with WithCanvas share one CShared block: the font, gradient and image tables, the declared
 * variable names and the written flags. Each copy keeps its own record of the style values last
 * written, and its own save stack. Resources are registered first; EmitResourceTables then writes
 * the tables and fixes their indices. After that, fonts, gradients and images are referred to by
 * index instead of inline text. Style setters write nothing when the recorded value already
 * matches.
 */
#include "CHtmlGenContext.h"

#include "htmlwriter/CHtmlFormat.h"
#include "htmlwriter/CHtmlImageStore.h"
#include "htmlwriter/CHtmlOutputFile.h"

namespace {

// Draws multi-line, multi-run text with per-run fonts, colours or gradients,
// underline and strike-through. F: lines of runs [text, font index, size,
// decoration bits, gradient index or -1, colour or direction index]; r: anchor
// x; l: baselines; z: 0 left, 1 centre, 2 right; C: gradient directions.
constexpr char16_t kTextHelper[] =
    u"function d(F,r,l,z,C){x.save();var G=[],s=[],m,D,o=[],h=[],i=Number.MAX_VALUE,y=-Number.MAX_VALUE;z/=2;for(m=0;m<F.length;m++){var A=0,u=0;for(D=0;D<F[m].length;D++){x.font=f[F[m][D][1]];var n=x.measureText(F[m][D][0]).width;A+=n;F[m][D][10]=n;u=Math.max(u,F[m][D][2])}G.push(A);var b=-A*z,E=b+A,q=l[m]-l[0]-u,k=l[m]-l[0]+u*0.4;if(b<i){s.push([b,q]);i=b}if(E>y){s.push([E,q]);y=E}o.push([E,k]);h.push([b,k])}i=Number.MAX_VALUE;y=-Number.MAX_VALUE;for(m=G.length-1;m>=0;m--){if(h[m][0]<i){s.push(h[m]);i=h[m][0]}if(o[m][0]>y){s.push(o[m]);y=o[m][0]}}var v=[];C.forEach(function(p){var e=Number.MAX_VALUE,a,J=-Number.MAX_VALUE;s.forEach(function(P){var O=P[0]*p[1]+P[1]*p[0];if(O<e){e=O;a=-P[0]*p[0]+P[1]*p[1]}if(O>J){J=O}});var N=e*p[1]-a*p[0],L=e*p[0]+a*p[1],I=J*p[1]-a*p[0],w=J*p[0]+a*p[1],M=I-N,K=w-L;N-=M;L-=K;I+=M;w+=K;N+=r;L+=l[0];I+=r;w+=l[0];v.push([N,L,I,w])});for(m=0;m<F.length;m++){var t=r-G[m]*z;for(D=0;D<F[m].length;D++){var B=F[m][D];x.font=f[B[1]];var c;if(B[4]==-1){c=B[5]}else{var H=v[B[5]];c=x.createLinearGradient(H[0],H[1],H[2],H[3]);g[B[4]].forEach(function(a){c.addColorStop(a[0],a[1])})}x.fillStyle=c;x.fillText(B[0],t,l[m]);if(B[3]){x.lineDash=[];x.strokeStyle=c;function j(p,e,w,a){x.lineWidth=a;x.beginPath();x.moveTo(p,w);x.lineTo(e,w);x.stroke()}if(B[3]&1){var A=B[2]*0.08;j(t,t+B[10],l[m]+A*1.2,A)}if(B[3]&2){j(t,t+B[10],l[m]-B[2]*0.25,B[2]*0.04)}}t+=B[10]}}x.restore()};"
    u"\r\n";

} // namespace

// Each context built here starts its own shared tables. m_images may be null, in which case images
// are registered with an empty name.
CHtmlGenContext::CHtmlGenContext(CHtmlOutputFile& writer, QString canvasId, std::optional<QRectF> canvas,
                                 CHtmlImageStore* images)
    : m_writer(&writer)
    , m_canvasId(std::move(canvasId))
    , m_canvas(canvas)
    , m_images(images)
    , m_shared(std::make_shared<CShared>())
{
}

CHtmlGenContext CHtmlGenContext::WithCanvas(const QRectF& canvas) const
{
    // The copy shares m_shared, so its registrations and declared names are the same as this
    // one's. Its style record starts as a copy of this one's.
    CHtmlGenContext copy = *this;
    copy.m_canvas = canvas;
    return copy;
}

// ---- registration ------------------------------------------------------------

void CHtmlGenContext::RegisterGradient(const CHtmlColorStops& stops)
{
    // The key is the stop list's script text, so equal stops share one entry, and emplace leaves
    // an existing entry and its index untouched. The value stays -1 until the gradient table is
    // written.
    m_shared->gradients.emplace(CHtmlFormat::StopList(stops), -1);
}

void CHtmlGenContext::RegisterFont(const QString& cssFont)
{
    // As with gradients, -1 marks a font that has no table index yet.
    m_shared->fonts.emplace(cssFont, -1);
}

void CHtmlGenContext::RegisterImage(ImageKey owner, const QString& sourcePath,
                                    const QString& preferredName)
{
    QString name;
    if (m_images)
        name = m_images->WriteImage(sourcePath, preferredName);
    // A later registration for the same owner replaces its name. The indices are rebuilt on next
    // use, unless the table is already written.
    m_shared->itemImages[owner] = name;
    m_shared->imageIndicesDirty = true;
}

void CHtmlGenContext::RequestTextHelper()
{
    m_shared->textHelper = true;
}

bool CHtmlGenContext::TextHelperRequested() const
{
    return m_shared->textHelper;
}

// ---- tables --------------------------------------------------------------------

void CHtmlGenContext::RefreshImageIndices() const
{
    // Once the table is on the page its indices must not move.
    if (!m_shared->imageIndicesDirty || m_shared->imagesWritten)
        return;
    // The set sorts and deduplicates the names, which are then numbered in that order. Owners with
    // "b.png", "a.png" and "b.png" give a.png index 0 and b.png index 1. Empty names are left out.
    std::set<QString> names;
    for (const auto& [item, name] : m_shared->itemImages) {
        if (!name.isEmpty())
            names.insert(name);
    }
    m_shared->imageIndices.clear();
    int index = 0;
    for (const QString& name : names)
        m_shared->imageIndices.emplace(name, index++);
    m_shared->imageIndicesDirty = false;
}

QStringList CHtmlGenContext::ImageFileNames() const
{
    RefreshImageIndices();
    QStringList names;
    names.reserve(static_cast<qsizetype>(m_shared->imageIndices.size()));
    for (const auto& [name, index] : m_shared->imageIndices)
        names.append(name);
    return names;
}

bool CHtmlGenContext::HasFailedImages() const
{
    // An empty name marks an owner whose image got no file.
    for (const auto& [item, name] : m_shared->itemImages) {
        if (name.isEmpty())
            return true;
    }
    return false;
}

QString CHtmlGenContext::ImageFileFor(ImageKey owner) const
{
    // Empty for an owner that was never registered.
    const auto it = m_shared->itemImages.find(owner);
    return it == m_shared->itemImages.end() ? QString() : it->second;
}

int CHtmlGenContext::FontIndex(const QString& cssFont) const
{
    const auto it = m_shared->fonts.find(cssFont);
    // -1 when the font was never registered or the table is not yet written.
    return it == m_shared->fonts.end() ? -1 : it->second;
}

int CHtmlGenContext::GradientIndex(const CHtmlColorStops& stops) const
{
    const auto it = m_shared->gradients.find(CHtmlFormat::StopList(stops));
    return it == m_shared->gradients.end() ? -1 : it->second;
}

void CHtmlGenContext::EmitResourceTables()
{
    // Images come first and the text helper last. Fonts and gradients get their indices here, so
    // every later call can refer to f and g by index.
    EmitImageTable();
    EmitFontTable();
    EmitGradientTable();
    EmitTextHelper();
}

void CHtmlGenContext::EmitImageTable()
{
    RefreshImageIndices();
    // Marked as written even when empty. Images registered afterwards therefore never enter a
    // table, and DrawImage skips them.
    m_shared->imagesWritten = true;
    if (m_shared->imageIndices.empty())
        return;
    Variable(u"I", u"[]");
    QString text = QStringLiteral("[\r\n");
    bool first = true;
    for (const auto& [name, index] : m_shared->imageIndices) {
        if (!first)
            text += u',';
        first = false;
        text += CHtmlFormat::ScriptString(CHtmlFormat::ImageElementId(m_canvasId, name)) + u"\r\n";
    }
    text += u"].forEach(function(i){I.push(document.getElementById(i));});\r\n";
    Script(text);
}

void CHtmlGenContext::EmitFontTable()
{
    // Written once per shared block. A font registered later keeps index -1, and Font writes it
    // inline.
    if (m_shared->fontsWritten || m_shared->fonts.empty())
        return;
    m_shared->fontsWritten = true;
    QString text = QStringLiteral("var f=[");
    int index = 0;
    for (auto& [font, slot] : m_shared->fonts) {
        if (index > 0)
            text += u',';
        text += CHtmlFormat::ScriptString(font) + u"\r\n";
        // The slot takes the font's position in f, which FontIndex returns from now on.
        slot = index++;
    }
    text += u"];\r\n";
    Script(text);
}

void CHtmlGenContext::EmitGradientTable()
{
    if (m_shared->gradientsWritten || m_shared->gradients.empty())
        return;
    m_shared->gradientsWritten = true;
    QString text = QStringLiteral("var g=[");
    int index = 0;
    for (auto& [stops, slot] : m_shared->gradients) {
        if (index > 0)
            text += u',';
        text += stops + u"\r\n";
        // Likewise, the stop text's position in g.
        slot = index++;
    }
    text += u"];\r\n";
    Script(text);
}

void CHtmlGenContext::EmitTextHelper()
{
    // Written only when some drawing asked for it.
    if (m_shared->textHelper)
        Script(kTextHelper);
}

QStringView CHtmlGenContext::TextHelperScript()
{
    return kTextHelper;
}

// ---- script --------------------------------------------------------------------

void CHtmlGenContext::Script(QStringView text)
{
    m_writer->WriteScript(text);
}

void CHtmlGenContext::Call(const QString& statement)
{
    m_writer->WriteScript(statement);
}

void CHtmlGenContext::SaveState()
{
    // Pushing the style record keeps it in step with the canvas, whose restore brings back the old
    // styles. Without it, a setter could skip a value the canvas no longer has.
    Script(u"x.save();\r\n");
    m_saved.push_back(m_state);
}

void CHtmlGenContext::RestoreState()
{
    Script(u"x.restore();\r\n");
    // A canvas ignores a restore without a save, and so does the context.
    Q_ASSERT(!m_saved.empty());
    if (!m_saved.empty()) {
        m_state = std::move(m_saved.back());
        m_saved.pop_back();
    }
}

void CHtmlGenContext::BeginPath() { Script(u"x.beginPath();\r\n"); }
void CHtmlGenContext::ClosePath() { Script(u"x.closePath();\r\n"); }
void CHtmlGenContext::Fill() { Script(u"x.fill();\r\n"); }
void CHtmlGenContext::Stroke() { Script(u"x.stroke();\r\n"); }

// ---- styles --------------------------------------------------------------------

void CHtmlGenContext::LineWidth(float width)
{
    if (width == m_state.lineWidth)
        return;
    // m_scratch is reused to build each line without allocating a new string.
    m_scratch.resize(0);
    m_scratch += QLatin1StringView("x.lineWidth=");
    CHtmlFormat::AppendNumber(m_scratch, width);
    m_scratch += u";\r\n";
    Call(m_scratch);
    m_state.lineWidth = width;
}

void CHtmlGenContext::LineJoin(QStringView join, float lineWidth, bool miterFlag)
{
    if (join != m_state.lineJoin) {
        Call(u"x.lineJoin='" + join + u"';\r\n");
        m_state.lineJoin = join.toString();
    }
    // The miter limit is ten times the width: width 2.5 gives 25. It is written only when it
    // changed.
    if (miterFlag && join == u"miter") {
        const float limit = 10.0f * lineWidth;
        if (limit != m_state.miterLimit) {
            m_scratch.resize(0);
    m_scratch += QLatin1StringView("x.miterLimit=");
            CHtmlFormat::AppendNumber(m_scratch, limit);
            m_scratch += u";\r\n";
            Call(m_scratch);
            m_state.miterLimit = limit;
        }
    }
}

void CHtmlGenContext::LineDash(const QVector<float>& lengths)
{
    // QVector equality compares element-wise with ==, so a NaN never matches.
    if (lengths == m_state.lineDash)
        return;
    // The lengths are written as a script array: {4, 2} gives "x.setLineDash([4, 2]);".
    m_scratch.resize(0);
    m_scratch += QLatin1StringView("x.setLineDash([");
    for (qsizetype i = 0; i < lengths.size(); ++i) {
        if (i > 0)
            m_scratch += u", ";
        CHtmlFormat::AppendNumber(m_scratch, lengths[i]);
    }
    m_scratch += u"]);\r\n";
    Call(m_scratch);
    m_state.lineDash = lengths;
}

void CHtmlGenContext::StrokeStyle(quint32 argb)
{
    const QString color = CHtmlFormat::Color(argb);
    // Colours are compared as formatted text, so two values with the same text count as equal.
    if (color == m_state.strokeStyle)
        return;
    Call(u"x.strokeStyle='" + color + u"';\r\n");
    m_state.strokeStyle = color;
}

void CHtmlGenContext::FillStyle(quint32 argb)
{
    const QString color = CHtmlFormat::Color(argb);
    // fillStyleValid is false after a gradient fill, so the next colour is written even when its
    // text matches the last one.
    if (m_state.fillStyleValid && color == m_state.fillStyle)
        return;
    Call(u"x.fillStyle='" + color + u"';\r\n");
    m_state.fillStyle = color;
    m_state.fillStyleValid = true;
}

void CHtmlGenContext::FillLinearGradient(const QPointF& start, const QPointF& end,
                                         const CHtmlColorStops& stops)
{
    // The canvas fill is now a gradient object, which the record cannot hold.
    m_state.fillStyleValid = false;
    QString text = QStringLiteral("x.fillStyle=x.createLinearGradient(");
    CHtmlFormat::AppendNumber(text, start.x());
    text += u',';
    CHtmlFormat::AppendNumber(text, start.y());
    text += u',';
    CHtmlFormat::AppendNumber(text, end.x());
    text += u',';
    CHtmlFormat::AppendNumber(text, end.y());
    text += u");\r\n";
    // A gradient that is in the written table is named as g[index]. Otherwise, for example before
    // EmitResourceTables, the stop list is written inline.
    const int index = GradientIndex(stops);
    if (index >= 0)
        text += u"g[" + QString::number(index) + u']';
    else
        text += CHtmlFormat::StopList(stops);
    text += u".forEach(function(p){x.fillStyle.addColorStop(p[0],p[1]);});\r\n";
    Call(text);
}

void CHtmlGenContext::GlobalAlpha(float alpha)
{
    if (alpha == m_state.globalAlpha)
        return;
    m_scratch.resize(0);
    m_scratch += QLatin1StringView("x.globalAlpha=");
    CHtmlFormat::AppendNumber(m_scratch, alpha);
    m_scratch += u";\r\n";
    Call(m_scratch);
    m_state.globalAlpha = alpha;
}

void CHtmlGenContext::TextAlign(QStringView align)
{
    if (align == m_state.textAlign)
        return;
    Call(u"x.textAlign='" + align + u"';\r\n");
    m_state.textAlign = align.toString();
}

void CHtmlGenContext::Font(const QString& cssFont)
{
    // An empty cssFont compares equal to a null QString, so the null check makes the first call
    // write even then.
    if (cssFont == m_state.font && !m_state.font.isNull())
        return;
    const int index = FontIndex(cssFont);
    // The index is used only once the font table is written; until then the CSS text goes in as a
    // string literal.
    if (index >= 0)
        Call(u"x.font=f[" + QString::number(index) + u"];\r\n");
    else
        Call(u"x.font=" + CHtmlFormat::ScriptString(cssFont) + u";\r\n");
    m_state.font = cssFont;
}

// ---- text ----------------------------------------------------------------------

void CHtmlGenContext::FillText(QStringView text, QStringView x, QStringView y)
{
    // Text and coordinates are script expressions inserted as given, so callers pass ScriptString
    // literals or variable names.
    Call(u"x.fillText(" + text + u',' + x + u',' + y + u");\r\n");
}

void CHtmlGenContext::Measure()
{
    // Reads the width of the script variable s, which the caller's script must already have set,
    // into w.
    Variable(u"w", u"x.measureText(s).width");
}

void CHtmlGenContext::Variable(QStringView name, QStringView value)
{
    // The set is shared by all copies, so "var" appears once per name per page. The first Measure
    // writes "var w=...;" and later ones write "w=...;".
    const bool first = m_shared->declaredNames.insert(name.toString()).second;
    m_scratch.resize(0);
    if (first)
        m_scratch += u"var ";
    m_scratch += name;
    m_scratch += u'=';
    m_scratch += value;
    m_scratch += u";\r\n";
    Call(m_scratch);
}

// ---- paths ---------------------------------------------------------------------

namespace {
// "x.name(a,b,...);\r\n" with number texts.
void AppendCall(QString& out, QStringView name, std::initializer_list<double> args)
{
    out += u"x.";
    out += name;
    out += u'(';
    bool first = true;
    for (double a : args) {
        if (!first)
            out += u',';
        first = false;
        CHtmlFormat::AppendNumber(out, a);
    }
    out += u");\r\n";
}
} // namespace

void CHtmlGenContext::MoveTo(const QPointF& p)
{
    m_scratch.resize(0);
    AppendCall(m_scratch, u"moveTo", {p.x(), p.y()});
    Call(m_scratch);
}

void CHtmlGenContext::LineTo(const QPointF& p)
{
    m_scratch.resize(0);
    AppendCall(m_scratch, u"lineTo", {p.x(), p.y()});
    Call(m_scratch);
}

void CHtmlGenContext::Rect(double x, double y, double w, double h)
{
    m_scratch.resize(0);
    AppendCall(m_scratch, u"rect", {x, y, w, h});
    Call(m_scratch);
}

void CHtmlGenContext::ArcTo(const QPointF& p1, const QPointF& p2, double radius)
{
    m_scratch.resize(0);
    AppendCall(m_scratch, u"arcTo", {p1.x(), p1.y(), p2.x(), p2.y(), radius});
    Call(m_scratch);
}

void CHtmlGenContext::Arc(const QPointF& center, double radius, double startRadians,
                          double endRadians, bool counterClockwise)
{
    // Centre (10,20), radius 5, from 0 to pi counter-clockwise gives
    // "x.arc(10,20,5,0,3.14159,true);".
    m_scratch.resize(0);
    AppendCall(m_scratch, u"arc", {center.x(), center.y(), radius, startRadians, endRadians});
    m_scratch.chop(4);                // ");\r\n"
    m_scratch += counterClockwise ? u",true);\r\n" : u",false);\r\n";
    Call(m_scratch);
}

void CHtmlGenContext::BezierCurveTo(const QPointF& c1, const QPointF& c2, const QPointF& p)
{
    m_scratch.resize(0);
    AppendCall(m_scratch, u"bezierCurveTo", {c1.x(), c1.y(), c2.x(), c2.y(), p.x(), p.y()});
    Call(m_scratch);
}

void CHtmlGenContext::Transform(const QTransform& m)
{
    m_scratch.resize(0);
    // m11, m12, m21, m22, dx, dy is the a-to-f order that the canvas transform call takes.
    AppendCall(m_scratch, u"transform", {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()});
    Call(m_scratch);
}

void CHtmlGenContext::Clip(bool evenOdd)
{
    Script(evenOdd ? QStringView(u"x.clip('evenodd');\r\n") : QStringView(u"x.clip('nonzero');\r\n"));
}

void CHtmlGenContext::DrawImage(ImageKey owner, const QRectF& r)
{
    const QString name = ImageFileFor(owner);
    if (name.isEmpty())
        return;
    // The indices are refreshed so that an image registered since the last lookup is found, as
    // long as the table is not yet written.
    RefreshImageIndices();
    const auto it = m_shared->imageIndices.find(name);
    if (it == m_shared->imageIndices.end())
        return;                       // not in the table the page holds
    m_scratch = u"x.drawImage(I[" + QString::number(it->second) + u"],";
    CHtmlFormat::AppendNumber(m_scratch, r.x());
    m_scratch += u',';
    CHtmlFormat::AppendNumber(m_scratch, r.y());
    m_scratch += u',';
    CHtmlFormat::AppendNumber(m_scratch, r.width());
    m_scratch += u',';
    CHtmlFormat::AppendNumber(m_scratch, r.height());
    m_scratch += u");\r\n";
    Call(m_scratch);
}

void CHtmlGenContext::GridLines(const QRectF& r, int columns, int rows)
{
    using CHtmlFormat::Number;
    // A script loop draws the columns - 1 inner lines: x 0, width 90 and 3 columns put them at 30
    // and 60. It only adds subpaths and leaves stroking to the caller. Nothing is written for one
    // column or fewer.
    if (columns > 1) {
        const QString n = QString::number(columns);
        Call(u"for(var i=1;i<" + n + u";i++){\r\nvar p=" + Number(r.x()) + u'+' + Number(r.width())
             + u"*i/" + n + u";\r\nx.moveTo(p," + Number(r.y()) + u");\r\nx.lineTo(p,"
             + Number(r.y() + r.height()) + u");\r\nx.closePath();\r\n}\r\n");
    }
    // Rows are drawn the same way, as horizontal lines spaced over the height.
    if (rows > 1) {
        const QString m = QString::number(rows);
        Call(u"for(var i=1;i<" + m + u";i++){\r\nvar p=" + Number(r.y()) + u'+' + Number(r.height())
             + u"*i/" + m + u";\r\nx.moveTo(" + Number(r.x()) + u",p);\r\nx.lineTo("
             + Number(r.x() + r.width()) + u",p);\r\nx.closePath();\r\n}\r\n");
    }
}
