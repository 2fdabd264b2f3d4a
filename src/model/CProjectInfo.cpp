#include "CProjectInfo.h"

#include "model/CCData.h"
#include "model/CCItemFactory.h"
#include "model/CProjectData.h"

#include <QJsonArray>

namespace CProjectInfo {

QJsonObject Describe(const CProjectData& project)
{
    static const CCData empty;
    const CCData& data = project.data ? *project.data : empty;

    QJsonObject canvas;
    canvas.insert(QStringLiteral("width"), data.width);
    canvas.insert(QStringLiteral("height"), data.height);
    canvas.insert(QStringLiteral("background"), data.background.DescribeInfo());
    canvas.insert(QStringLiteral("wholeCanvas"), data.wholeCanvas);

    QJsonArray items;
    for (const std::shared_ptr<CCItem>& item : data.items) {
        QJsonObject entry;
        entry.insert(QStringLiteral("typeId"), item->GetTypeId());
        entry.insert(QStringLiteral("class"), CCItemFactory::ClassName(item->GetTypeId()));
        item->DescribeInfo(entry);
        items.append(entry);
    }
    QJsonArray selection;
    for (int index : data.selection)
        selection.append(index);

    QJsonObject out;
    out.insert(QStringLiteral("projectVersion"), project.loadedVersion);
    out.insert(QStringLiteral("canvas"), canvas);
    out.insert(QStringLiteral("items"), items);
    out.insert(QStringLiteral("selection"), selection);
    out.insert(QStringLiteral("imageExportPath"), project.imageExportPath);
    out.insert(QStringLiteral("htmlExportPath"), project.htmlExportPath);
    return out;
}

} // namespace CProjectInfo
