#include "CProjectInfo.h"

#include "lines/CCLineItemBase.h"
#include "model/CCData.h"
#include "items/CCItemLabel.h"
#include "model/CCGlueLinks.h"
#include "model/CCItemRegistry.h"
#include "model/CProjectData.h"
#include "platform/CIndentedJsonWriter.h"

#include <QBuffer>
#include <QJsonDocument>

namespace CProjectInfo {

namespace {

const CCData& DataOf(const CProjectData& project)
{
    static const CCData empty;
    return project.data ? *project.data : empty;
}

void DescribeCanvas(const CCData& data, CIndentedJsonWriter& out)
{
    out.BeginObject();
    out.Member("width", data.width);
    out.Member("height", data.height);
    out.Key("background");
    data.background.DescribeInfo(out);
    out.Member("wholeCanvas", data.wholeCanvas);
    out.EndObject();
}

// The glue of line ends, by places in the item list, with where each glued
// end lies (on the named point of the item it is glued to).
void DescribeGlue(const CCData& data, const std::vector<CCGlueLinks::CStoredGlue>& glue, CIndentedJsonWriter& out)
{
    out.BeginArray();
    for (const CCGlueLinks::CStoredGlue& entry : glue) {
        const auto& line = static_cast<const CCLineItemBase&>(*data.items[size_t(entry.line)]);
        const QPointF at = (entry.atEnd ? line.points.back() : line.points.front()).Pos();
        out.BeginObject();
        out.Member("line", entry.line);
        out.Member("end", std::string_view(entry.atEnd ? "end" : "start"));
        out.Member("item", entry.item);
        out.Member("point", std::string_view(CCConnectionPoint::Name(entry.point)));
        out.Member("x", at.x());
        out.Member("y", at.y());
        out.EndObject();
    }
    out.EndArray();
}

void DescribeSelection(const CCData& data, CIndentedJsonWriter& out)
{
    out.BeginArray();
    for (int index : data.selection)
        out.Value(index);
    out.EndArray();
}

} // namespace

void DescribeItem(const CCItem& item, CIndentedJsonWriter& out)
{
    out.BeginObject();
    out.Member("typeId", item.GetTypeId());
    const CCItemTypeRow* row = CCItemRegistry::Find(item.GetTypeId());
    out.Member("class", std::string_view(row ? row->className : ""));
    item.DescribeInfo(out);
    // Only items with a label have the member.
    if (const std::shared_ptr<CCItemLabel>& label = item.Label(); label && !label->IsEmpty()) {
        CCLabelFrame frame;
        if (item.GetLabelFrame(frame)) {
            label->Place(frame);   // the rows it wraps into
            out.Key("label");
            out.BeginObject();
            label->DescribeInfo(out);
            out.EndObject();
        }
    }
    out.EndObject();
}

bool Write(const CProjectData& project, QIODevice& out)
{
    const CCData& data = DataOf(project);
    CIndentedJsonWriter writer(out);
    // Named in sorted order, so that the long item list goes out item by
    // item instead of waiting for the object to close.
    writer.BeginObject(CIndentedJsonWriter::Order::AsWritten);
    writer.Key("canvas");
    DescribeCanvas(data, writer);
    // Only drawings with glue have the member, so the description of every
    // other drawing reads as before.
    if (const std::vector<CCGlueLinks::CStoredGlue> glue = CCGlueLinks::Collect(data); !glue.empty()) {
        writer.Key("glue");
        DescribeGlue(data, glue, writer);
    }
    writer.Member("htmlExportPath", project.htmlExportPath);
    writer.Member("imageExportPath", project.imageExportPath);
    writer.Key("items");
    writer.BeginArray();
    for (const std::shared_ptr<CCItem>& item : data.items)
        DescribeItem(*item, writer);
    writer.EndArray();
    writer.Member("projectVersion", project.loadedVersion);
    writer.Key("selection");
    DescribeSelection(data, writer);
    writer.EndObject();
    return writer.Flush();
}

QJsonObject Describe(const CProjectData& project)
{
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    Write(project, buffer);
    return QJsonDocument::fromJson(text).object();
}

} // namespace CProjectInfo
