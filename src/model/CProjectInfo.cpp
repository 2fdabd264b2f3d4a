#include "CProjectInfo.h"

#include "model/CCData.h"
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
