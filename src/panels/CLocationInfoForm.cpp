/*
 * Builds the content of each coordinate dialog as data. The For functions lay out labelled rows of
 * edit ids with their formats, seed the values from the item or line, and attach a Check that
 * Validate runs on OK. While the dialog is open, Type reads each typed text by its field's format,
 * stores it and, for an image, updates the linked size and scale values through FollowImageLinks.
 * ToItem and Point read the values back once the dialog is accepted. Edit ids are reused between
 * forms, so one number can mean an angle in one form and a head length in another.
 */
#include "CLocationInfoForm.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

using Kind = CCLocationInfo::Kind;
using F = CLocationInfoForm::Format;

// Edit ids of the dialog templates.
enum : int {
    // Some ids repeat across forms: 1055 is start angle, shaft width and source width; 1056 is end
    // angle, head length and X scale; 1204 is apex and tip Y; 1215 is arc angle, first control X
    // and the move check box. No single form uses two meanings of one id.
    kX = 1201, kY = 1202, kWidth = 1054, kHeight = 1001,
    kRadius = 1021, kApex = 1204,
    kStartAngle = 1055, kEndAngle = 1056,
    kHeadLength = 1056, kShaftWidth = 1055,
    kRootAngle = 1207, kRootWidth = 1208, kTipX = 1203, kTipY = 1204,
    kColumns = 1075, kRows = 1209,
    kSourceWidth = 1055, kSourceHeight = 1002, kScaleX = 1056, kScaleY = 1003, kKeepAspect = 1210,
    kStartX = 1211, kStartY = 1212, kEndX = 1213, kEndY = 1214,
    kArcAngle = 1215,
    kControl1X = 1215, kControl1Y = 1216, kControl2X = 1217, kControl2Y = 1218,
    kMoveWholeLine = 1215,
};

// Root width is held in hundredths, so 2000 is shown as 20.00.
constexpr double kMaxRootWidth = 2000.0;   // hundredths of a degree
constexpr double kMaxArcAngle = 359.0;     // degrees
constexpr int kMinCount = 1;
constexpr int kMaxCount = 64;

QString CheckSize(const CLocationInfoForm& f)
{
    // Both sizes must be strictly positive; a size of zero fails just like a negative one.
    if (!(f.Value(kWidth) > 0.0 && f.Value(kHeight) > 0.0))
        return QStringLiteral("大きさは正の数を指定してください。");
    return {};
}

QString CheckRootWidth(const CLocationInfoForm& f)
{
    // Held in hundredths of a degree: 0 through 2000 pass, while 2500 (shown 25.00) is too large.
    const double width = f.Value(kRootWidth);
    if (width < 0.0)
        return QStringLiteral("付け根の幅は正の数を指定してください。");
    if (width > kMaxRootWidth)
        return QStringLiteral("付け根の幅が大きすぎます。");
    return {};
}

QString CheckCounts(const CLocationInfoForm& f)
{
    // Counts are held as doubles, but Count fields are read with ParseCount, so only whole numbers
    // reach them; columns are tested before rows.
    const double columns = f.Value(kColumns), rows = f.Value(kRows);
    if (columns < kMinCount)
        return QStringLiteral("列数が少なすぎます。");
    if (columns > kMaxCount)
        return QStringLiteral("列数が多すぎます。");
    if (rows < kMinCount)
        return QStringLiteral("行数が少なすぎます。");
    if (rows > kMaxCount)
        return QStringLiteral("行数が多すぎます。");
    return {};
}

// Runs the checks in order and answers the first message.
CLocationInfoForm::Check All(QList<CLocationInfoForm::Check> checks)
{
    // The list is captured by value so the returned check outlives its argument; the order
    // matters, as the first non-empty message wins and CheckSize is listed first.
    return [checks](const CLocationInfoForm& f) {
        for (const CLocationInfoForm::Check& check : checks) {
            const QString message = check(f);
            if (!message.isEmpty())
                return message;
        }
        return QString();
    };
}

// A scale in percent of a source extent; 0 for a picture without pixels,
// so that no division by zero reaches the edits.
double Percent(double extent, double source) { return source > 0.0 ? extent / source * 100.0 : 0.0; }

} // namespace

// Private, so only the For functions make forms; every caption starts as 座標 until ForGridCounts
// replaces it.
CLocationInfoForm::CLocationInfoForm(QString className, int templateId)
    : m_className(std::move(className)), m_templateId(templateId), m_caption(QStringLiteral("座標"))
{
}

void CLocationInfoForm::AddRow(const QString& label, QList<Field> fields, const QString& suffix)
{
    // Rows are kept in the order they are added.
    m_rows.append(Row{label, std::move(fields), suffix});
}

// ---- the item dialogs ------------------------------------------------------------------

CLocationInfoForm CLocationInfoForm::ForItem(const CCLocationInfo& info)
{
    // Indexed by the integer value of info.kind, which also picks the template id 411 + index:
    // index 0 gives the rect dialog and 411, the ninth entry gives 419.
    static const char* const kNames[] = {
        "CLocationInfoRectItemBaseDialog",     "CLocationInfoRoundRectItemDialog",
        "CLocationInfoTriangleItemDialog",     "CLocationInfoSectorItemDialog",
        "CLocationInfoBlockArrowItemDialog",   "CLocationInfoSectorBalloonItemDialog",
        "CLocationInfoRectBalloonItemDialog",  "CLocationInfoGridItemDialog",
        "CLocationInfoImageItemDialog"};
    const int index = static_cast<int>(info.kind);
    CLocationInfoForm f(QString::fromLatin1(kNames[index]), 411 + index);
    // The record is kept for checks that need fields that are not shown, such as the arrow's
    // direction, and so that Type can tell an image form.
    f.m_item = info;
    f.AddRow(QStringLiteral("位置(X,Y)"), {{kX, F::Fixed}, {kY, F::Fixed}});
    f.AddRow(QStringLiteral("大きさ(X,Y)"), {{kWidth, F::Fixed}, {kHeight, F::Fixed}});
    f.SetValue(kX, info.x);
    f.SetValue(kY, info.y);
    f.SetValue(kWidth, info.width);
    f.SetValue(kHeight, info.height);

    // The two balloon kinds share these three rows; RectBalloon adds its radius row after them.
    const auto addTail = [&f, &info] {
        f.AddRow(QStringLiteral("付け根の位置"), {{kRootAngle, F::Degrees}});
        f.AddRow(QStringLiteral("付け根の幅"), {{kRootWidth, F::Degrees}});
        f.AddRow(QStringLiteral("先端(X,Y)"), {{kTipX, F::Fixed}, {kTipY, F::Fixed}});
        f.SetValue(kRootAngle, info.rootAngle);
        f.SetValue(kRootWidth, info.rootWidth);
        f.SetValue(kTipX, info.tipX);
        f.SetValue(kTipY, info.tipY);
    };

    switch (info.kind) {
    case Kind::Rect:
        f.m_check = CheckSize;
        break;
    case Kind::RoundRect:
        f.AddRow(QStringLiteral("角の丸の半径"), {{kRadius, F::Fixed}});
        f.SetValue(kRadius, info.radius);
        // A radius of 0 passes; only a negative radius fails.
        f.m_check = All({CheckSize, [](const CLocationInfoForm& g) {
                             return g.Value(kRadius) >= 0.0
                                        ? QString()
                                        : QStringLiteral("半径は0以上の値を指定してください。");
                         }});
        break;
    case Kind::Triangle:
        f.AddRow(QStringLiteral("制御点(左端からの距離)"), {{kApex, F::Fixed}});
        f.SetValue(kApex, info.apex);
        f.m_check = All({CheckSize, [](const CLocationInfoForm& g) {
                             const double v = g.Value(kApex);
                             // The apex must lie within the width typed in the same dialog: with
                             // width 80, values 0 through 80 pass.
                             return v >= 0.0 && v <= g.Value(kWidth)
                                        ? QString()
                                        : QStringLiteral("制御点は0から大きさXの間の値を指定してください。");
                         }});
        break;
    case Kind::Sector:
        // Folded when typed, so entering 270 stores -9000 and shows -90.00.
        f.AddRow(QStringLiteral("開始角"), {{kStartAngle, F::FoldedAngle}});
        f.AddRow(QStringLiteral("終了角"), {{kEndAngle, F::FoldedAngle}},
                 QStringLiteral("（東が0度、時計回り）"));
        f.SetValue(kStartAngle, info.startAngle);
        f.SetValue(kEndAngle, info.endAngle);
        f.m_check = CheckSize;
        break;
    case Kind::BlockArrow:
        f.AddRow(QStringLiteral("矢尻の長さ"), {{kHeadLength, F::Fixed}});
        f.AddRow(QStringLiteral("シャフトの幅"), {{kShaftWidth, F::Fixed}});
        f.SetValue(kHeadLength, info.headLength);
        f.SetValue(kShaftWidth, info.shaftWidth);
        f.m_check = All({CheckSize, [](const CLocationInfoForm& g) {
                             // L along the arrow, W across it; two heads share L.
                             const bool vertical = g.m_item.arrowVertical;
                             // With width 100 and height 40, horizontal and double headed, the
                             // head may be 0 to 50 and the shaft 0 to 20.
                             const double along = vertical ? g.Value(kHeight) : g.Value(kWidth);
                             const double across = vertical ? g.Value(kWidth) : g.Value(kHeight);
                             const double limit = g.m_item.arrowDoubleHeaded ? along / 2.0 : along;
                             const double head = g.Value(kHeadLength), shaft = g.Value(kShaftWidth);
                             if (head < 0.0)
                                 return QStringLiteral("矢尻の長さは正の数を指定してください。");
                             if (head > limit)
                                 return QStringLiteral("矢尻の長さが大きすぎます。");
                             if (shaft < 0.0)
                                 return QStringLiteral("シャフトの幅は正の数を指定して下さい。");
                             if (shaft > across / 2.0)
                                 return QStringLiteral("シャフトの幅が大きすぎます。");
                             return QString();
                         }});
        break;
    case Kind::SectorBalloon:
        addTail();
        f.m_check = All({CheckSize, CheckRootWidth});
        break;
    case Kind::RectBalloon:
        addTail();
        f.AddRow(QStringLiteral("角の丸の半径"), {{kRadius, F::Fixed}});
        f.SetValue(kRadius, info.radius);
        f.m_check = All({CheckSize,
                         [](const CLocationInfoForm& g) {
                             return g.Value(kRadius) >= 0.0
                                        ? QString()
                                        : QStringLiteral("半径は正の数を指定してください。");
                         },
                         CheckRootWidth});
        break;
    case Kind::Grid:
        f.AddRow(QStringLiteral("横"), {{kColumns, F::Count}}, QStringLiteral("列"));
        f.AddRow(QStringLiteral("縦"), {{kRows, F::Count}}, QStringLiteral("行"));
        f.SetValue(kColumns, info.columns);
        f.SetValue(kRows, info.rows);
        f.m_check = All({CheckSize, CheckCounts});
        break;
    case Kind::Image: {
        f.AddRow(QStringLiteral("元の大きさ(X,Y)"), {{kSourceWidth, F::Whole}, {kSourceHeight, F::Whole}});
        f.AddRow(QStringLiteral("拡大率%(X,Y)"), {{kScaleX, F::Scale}, {kScaleY, F::Scale}});
        f.m_checkBoxes.append({kKeepAspect, QStringLiteral("縦横比を維持")});
        f.SetValue(kSourceWidth, info.sourceWidth);
        f.SetValue(kSourceHeight, info.sourceHeight);
        // Scales are derived rather than stored in the item: width 300 over a source width of 200
        // gives 150 percent.
        const double sx = Percent(info.width, info.sourceWidth);
        const double sy = Percent(info.height, info.sourceHeight);
        f.SetValue(kScaleX, sx);
        f.SetValue(kScaleY, sy);
        const double scale = std::max(std::fabs(sx), std::fabs(sy));
        // Keep-aspect starts checked only when the two scales agree within a relative 1e-4: 50 and
        // 50.004 differ by 0.004, under the 0.005 allowed.
        f.m_checked.insert(kKeepAspect, std::fabs(sx - sy) <= 1e-4 * scale);
        // Only the size is checked; the source size is read-only and the scales are recomputed
        // from it.
        f.m_check = CheckSize;
        break;
    }
    }
    return f;
}

void CLocationInfoForm::ToItem(CCLocationInfo& info) const
{
    // ParseNumber caps typed numbers at the float range, so this narrowing cannot overflow for
    // typed values.
    const auto value = [this](int id) { return static_cast<float>(Value(id)); };
    info.x = value(kX);
    info.y = value(kY);
    info.width = value(kWidth);
    info.height = value(kHeight);
    switch (info.kind) {
    case Kind::Rect:
    // An image takes back only its position and size; the scales are just another way of typing
    // them.
    case Kind::Image:
        break;
    case Kind::RoundRect:
        info.radius = value(kRadius);
        break;
    case Kind::Triangle:
        info.apex = value(kApex);
        break;
    case Kind::Sector:
        info.startAngle = value(kStartAngle);
        info.endAngle = value(kEndAngle);
        break;
    case Kind::BlockArrow:
        info.headLength = value(kHeadLength);
        info.shaftWidth = value(kShaftWidth);
        break;
    case Kind::RectBalloon:
        info.radius = value(kRadius);
        // RectBalloon writes its radius, then the tail fields it shares with SectorBalloon.
        [[fallthrough]];
    case Kind::SectorBalloon:
        info.rootAngle = value(kRootAngle);
        info.rootWidth = value(kRootWidth);
        info.tipX = value(kTipX);
        info.tipY = value(kTipY);
        break;
    case Kind::Grid:
        // Count values are whole numbers, so the cast drops nothing for typed counts.
        info.columns = static_cast<int>(Value(kColumns));
        info.rows = static_cast<int>(Value(kRows));
        break;
    }
}

// ---- the line dialogs and the grid counts ---------------------------------------------------

CLocationInfoForm CLocationInfoForm::ForStraight(QPointF p0, QPointF p1)
{
    CLocationInfoForm f(QStringLiteral("CLocationInfoLineElementDialog"), 420);
    f.AddRow(QStringLiteral("始点(X,Y)"), {{kStartX, F::Fixed}, {kStartY, F::Fixed}});
    f.AddRow(QStringLiteral("終点(X,Y)"), {{kEndX, F::Fixed}, {kEndY, F::Fixed}});
    f.SetValue(kStartX, p0.x());
    f.SetValue(kStartY, p0.y());
    f.SetValue(kEndX, p1.x());
    f.SetValue(kEndY, p1.y());
    return f;
}

CLocationInfoForm CLocationInfoForm::ForArc(QPointF p0, QPointF p1, double angleDegrees)
{
    // Starting from the straight form keeps the first two rows and their ids identical; only the
    // name, the template id and the angle row are added.
    CLocationInfoForm f = ForStraight(p0, p1);
    f.m_className = QStringLiteral("CLocationInfoArcLineElementDialog");
    f.m_templateId = 421;
    f.AddRow(QStringLiteral("弧の角度"), {{kArcAngle, F::Fixed}},
             QStringLiteral("(プラスで時計回り、マイナスで反時計回り)"));
    f.SetValue(kArcAngle, angleDegrees);
    f.m_check = [](const CLocationInfoForm& g) {
        // Accepts -359 through 359; the angle is held in plain degrees, not hundredths.
        return std::fabs(g.Value(kArcAngle)) <= kMaxArcAngle ? QString()
                                                             : QStringLiteral("角度が大きすぎます。");
    };
    return f;
}

CLocationInfoForm CLocationInfoForm::ForBezier(QPointF p0, QPointF p1, QPointF c1, QPointF c2)
{
    // Same base as the arc: the segment rows stay first, then the two control point rows follow.
    CLocationInfoForm f = ForStraight(p0, p1);
    f.m_className = QStringLiteral("CLocationInfoBezierLineElementDialog");
    f.m_templateId = 422;
    f.AddRow(QStringLiteral("制御点1 (X,Y)"), {{kControl1X, F::Fixed}, {kControl1Y, F::Fixed}});
    f.AddRow(QStringLiteral("制御点2 (X,Y)"), {{kControl2X, F::Fixed}, {kControl2Y, F::Fixed}});
    f.SetValue(kControl1X, c1.x());
    f.SetValue(kControl1Y, c1.y());
    f.SetValue(kControl2X, c2.x());
    f.SetValue(kControl2Y, c2.y());
    return f;
}

CLocationInfoForm CLocationInfoForm::ForPoint(QPointF p, bool moveWholeLine)
{
    // X and Y use ids 1201 and 1202, the same ids the editor reads back as the point.
    CLocationInfoForm f(QStringLiteral("CLocationInfoLinePointDialog"), 423);
    f.AddRow(QStringLiteral("点(X,Y)"), {{kX, F::Fixed}, {kY, F::Fixed}});
    f.m_checkBoxes.append({kMoveWholeLine, QStringLiteral("線全体を移動")});
    f.SetValue(kX, p.x());
    f.SetValue(kY, p.y());
    // A check box state lives in m_checked, apart from the numeric values.
    f.m_checked.insert(kMoveWholeLine, moveWholeLine);
    return f;
}

CLocationInfoForm CLocationInfoForm::ForGridCounts(int columns, int rows)
{
    CLocationInfoForm f(QStringLiteral("CGridItemDialog"), 409);
    f.m_caption = QStringLiteral("格子");
    f.AddRow(QStringLiteral("横"), {{kColumns, F::Count}}, QStringLiteral("列"));
    f.AddRow(QStringLiteral("縦"), {{kRows, F::Count}}, QStringLiteral("行"));
    f.SetValue(kColumns, columns);
    f.SetValue(kRows, rows);
    // The plain range check of an integer edit, for each count in turn.
    f.m_check = [](const CLocationInfoForm& g) {
        // Unlike ForItem's grid check, which names the count that is wrong, this answers one
        // shared range message, so 0 columns yields the 1 to 64 text.
        for (const int id : {kColumns, kRows}) {
            if (g.Value(id) < kMinCount || g.Value(id) > kMaxCount)
                return QStringLiteral("%1 から %2 までの整数を入力してください。")
                    .arg(kMinCount)
                    .arg(kMaxCount);
        }
        return QString();
    };
    return f;
}

QPointF CLocationInfoForm::Point(int idX, int idY) const { return QPointF(Value(idX), Value(idY)); }

// ---- showing and typing --------------------------------------------------------------

CLocationInfoForm::Format CLocationInfoForm::FormatOf(int id) const
{
    // A linear search over every row; an id that no row holds is treated as Fixed.
    for (const Row& row : m_rows) {
        for (const Field& field : row.fields) {
            if (field.id == id)
                return field.format;
        }
    }
    return F::Fixed;
}

// Only the image's source size uses Whole, so it is the only read-only field.
bool CLocationInfoForm::IsReadOnly(int id) const { return FormatOf(id) == F::Whole; }

QString CLocationInfoForm::Text(int id) const { return FormatValue(Value(id), FormatOf(id)); }

QString CLocationInfoForm::FormatValue(double value, Format format)
{
    switch (format) {
    case F::Whole:
        // Rounds to a whole number: 199.6 shows as 200.
        return QString::asprintf("%.0f", value);
    case F::Scale:
        return QString::asprintf("%f", value);
    case F::Count:
        // Truncates toward zero before printing, so 3.9 shows as 3.
        return QString::asprintf("%d", static_cast<int>(value));
    case F::Degrees:
    case F::FoldedAngle:
        // Held in hundredths: 4550 is shown as 45.50.
        return QString::asprintf("%.2f", value / 100.0);
    case F::Fixed:
        break;
    }
    return QString::asprintf("%.2f", value);
}

double CLocationInfoForm::ParseNumber(const QString& text)
{
    bool ok = false;
    // The C locale accepts only a dot as the decimal point, whatever the user's locale, and
    // surrounding spaces are trimmed first.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // Rejecting magnitudes above the float maximum keeps later float casts in range: 1e39 reads as
    // 0.
    if (!ok || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return 0.0;
    return value;
}

int CLocationInfoForm::ParseCount(const QString& text)
{
    bool ok = false;
    // toInt fails on fractions, so "2.5" reads as 0, as does empty text.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

double CLocationInfoForm::FoldDegrees(double degrees)
{
    // fmod keeps the sign of its input, so before folding the value lies in (-36000, 36000); 270
    // degrees gives 27000 and folds to -9000, while 540 gives exactly 18000, which stays.
    double hundredths = std::fmod(degrees * 100.0, 36000.0);
    if (hundredths > 18000.0)
        hundredths -= 36000.0;
    else if (hundredths < -18000.0)
        hundredths += 36000.0;
    return hundredths;
}

QList<int> CLocationInfoForm::Type(int id, const QString& text)
{
    const Format format = FormatOf(id);
    // Read-only edits are ignored: nothing is stored and the changed flag is left as it was.
    if (format == F::Whole)
        return {};
    double value = 0.0;
    switch (format) {
    case F::Count:
        value = ParseCount(text);
        break;
    case F::Degrees:
        // Held in hundredths: a number of degrees that would not fit a
        // float as hundredths reads as 0 like any other invalid text.
        value = ParseNumber(text) * 100.0;
        // 1e37 degrees passes ParseNumber but times 100 exceeds the float maximum, so it reads as
        // 0 here.
        if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
            value = 0.0;
        break;
    case F::FoldedAngle:
        value = FoldDegrees(ParseNumber(text));
        break;
    default:
        value = ParseNumber(text);
        break;
    }
    SetValue(id, value);
    // Set on every typing, even when the value is unchanged; callers compare values where that
    // matters.
    m_changed = true;
    // Only an image form with its keep-aspect box follows links; every other form answers no ids
    // to refresh.
    return m_item.kind == Kind::Image && !m_checkBoxes.isEmpty() ? FollowImageLinks(id)
                                                                  : QList<int>{};
}

void CLocationInfoForm::SetChecked(int id, bool checked)
{
    // Toggling counts as a change, so an accepted dialog where only a box was toggled still
    // reports changed.
    m_checked.insert(id, checked);
    m_changed = true;
}

// Width and X scale follow each other, height and Y scale likewise; with
// "縦横比を維持" checked the other axis takes the same scale.
QList<int> CLocationInfoForm::FollowImageLinks(int id)
{
    // With a 200 by 100 source and keep-aspect checked, typing width 100 sets X scale 50, then Y
    // scale 50 and height 50, and answers those three ids for refreshing.
    const double sourceWidth = Value(kSourceWidth), sourceHeight = Value(kSourceHeight);
    const bool keep = IsChecked(kKeepAspect);
    // Each setter writes a scale together with the size derived from it, keeping the pair
    // consistent.
    const auto setScaleX = [&](double percent) {
        SetValue(kScaleX, percent);
        SetValue(kWidth, sourceWidth * percent / 100.0);
    };
    const auto setScaleY = [&](double percent) {
        SetValue(kScaleY, percent);
        SetValue(kHeight, sourceHeight * percent / 100.0);
    };
    switch (id) {
    case kWidth: {
        // Percent answers 0 for a source extent of 0, so a picture without pixels shows 0 percent
        // instead of dividing by zero.
        const double percent = Percent(Value(kWidth), sourceWidth);
        SetValue(kScaleX, percent);
        if (!keep)
            return {kScaleX};
        setScaleY(percent);
        return {kScaleX, kHeight, kScaleY};
    }
    case kHeight: {
        const double percent = Percent(Value(kHeight), sourceHeight);
        SetValue(kScaleY, percent);
        if (!keep)
            return {kScaleY};
        setScaleX(percent);
        return {kScaleY, kWidth, kScaleX};
    }
    // A typed scale recomputes its own size; with keep-aspect the other axis copies the same
    // percent.
    case kScaleX:
        setScaleX(Value(kScaleX));
        if (!keep)
            return {kWidth};
        setScaleY(Value(kScaleX));
        return {kWidth, kHeight, kScaleY};
    case kScaleY:
        setScaleY(Value(kScaleY));
        if (!keep)
            return {kHeight};
        setScaleX(Value(kScaleY));
        return {kHeight, kWidth, kScaleX};
    // Position edits and any other ids have no links.
    default:
        return {};
    }
}
