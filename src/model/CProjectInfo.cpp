#include "CProjectInfo.h"

#include "model/CCData.h"
#include "model/CCItemFactory.h"
#include "model/CIndentedJsonWriter.h"
#include "model/CProjectData.h"

#include <QJsonArray>

namespace CProjectInfo {

namespace {

const CCData& DataOf(const CProjectData& project)
{
    static const CCData empty;
    return project.data ? *project.data : empty;
}

QJsonObject DescribeCanvas(const CCData& data)
{
    QJsonObject canvas;
    canvas.insert(QStringLiteral("width"), data.width);
    canvas.insert(QStringLiteral("height"), data.height);
    canvas.insert(QStringLiteral("background"), data.background.DescribeInfo());
    canvas.insert(QStringLiteral("wholeCanvas"), data.wholeCanvas);
    return canvas;
}

QJsonObject DescribeItem(const CCItem& item)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("typeId"), item.GetTypeId());
    entry.insert(QStringLiteral("class"), CCItemFactory::ClassName(item.GetTypeId()));
    item.DescribeInfo(entry);
    return entry;
}

QJsonArray DescribeSelection(const CCData& data)
{
    QJsonArray selection;
    for (int index : data.selection)
        selection.append(index);
    return selection;
}

} // namespace

QJsonObject Describe(const CProjectData& project)
{
    const CCData& data = DataOf(project);
    QJsonArray items;
    for (const std::shared_ptr<CCItem>& item : data.items)
        items.append(DescribeItem(*item));

    QJsonObject out;
    out.insert(QStringLiteral("projectVersion"), project.loadedVersion);
    out.insert(QStringLiteral("canvas"), DescribeCanvas(data));
    out.insert(QStringLiteral("items"), items);
    out.insert(QStringLiteral("selection"), DescribeSelection(data));
    out.insert(QStringLiteral("imageExportPath"), project.imageExportPath);
    out.insert(QStringLiteral("htmlExportPath"), project.htmlExportPath);
    return out;
}

bool Write(const CProjectData& project, QIODevice& out)
{
    const CCData& data = DataOf(project);
    CIndentedJsonWriter writer(out);
    // The members in QJsonObject's (sorted) order, as Describe's document
    // would list them.
    writer.BeginObject();
    writer.Key(QStringLiteral("canvas"));
    writer.Value(DescribeCanvas(data));
    writer.Key(QStringLiteral("htmlExportPath"));
    writer.Value(project.htmlExportPath);
    writer.Key(QStringLiteral("imageExportPath"));
    writer.Value(project.imageExportPath);
    writer.Key(QStringLiteral("items"));
    writer.BeginArray();
    for (const std::shared_ptr<CCItem>& item : data.items)
        writer.Value(DescribeItem(*item));
    writer.EndArray();
    writer.Key(QStringLiteral("projectVersion"));
    writer.Value(project.loadedVersion);
    writer.Key(QStringLiteral("selection"));
    writer.Value(DescribeSelection(data));
    writer.EndObject();
    return writer.Flush();
}

} // namespace CProjectInfo
