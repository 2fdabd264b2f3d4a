/*
 * Builds the JSON object that describes a loaded project: canvas size and background, an entry per
 * item with the item's own fields, the selection and the export paths. Describe walks the
 * project's CCData once, and every colour goes through DescribeColor and FormatArgb, so each ARGB
 * value appears as the same "#AARRGGBB" text.
 */
#include "CProjectInfo.h"

#include "document/CCData.h"
#include "document/CProjectData.h"
#include "items/CCItemFactory.h"

#include <QJsonArray>

namespace CProjectInfo {

QString FormatArgb(quint32 argb)
{
    // Hex digits are padded to eight and upper-cased, so alpha always leads: 0x80FF00 gives
    // "#0080FF00".
    return QLatin1Char('#') + QString::number(argb, 16).rightJustified(8, QLatin1Char('0')).toUpper();
}

QJsonObject DescribeColor(const CCColorSpec& spec)
{
    QJsonObject out;
    out.insert(QStringLiteral("kind"), spec.kind);
    out.insert(QStringLiteral("color"), FormatArgb(spec.color));
    QJsonArray stops;
    // Each gradient point becomes one stop entry, in the order the spec holds them.
    for (const CCColorSpec::CGradPoint& p : spec.points) {
        stops.append(QJsonObject{{QStringLiteral("position"), p.position},
                                 {QStringLiteral("color"), FormatArgb(p.color)}});
    }
    out.insert(QStringLiteral("stops"), stops);
    out.insert(QStringLiteral("angle"), spec.angle);
    return out;
}

QJsonObject Describe(const CProjectData& project)
{
    // A project without data is described as a default CCData, so the output still has every key.
    static const CCData empty;
    const CCData& data = project.data ? *project.data : empty;

    QJsonObject canvas;
    canvas.insert(QStringLiteral("width"), data.width);
    canvas.insert(QStringLiteral("height"), data.height);
    canvas.insert(QStringLiteral("background"), DescribeColor(data.background));
    canvas.insert(QStringLiteral("wholeCanvas"), data.wholeCanvas);

    QJsonArray items;
    for (const std::shared_ptr<CCItem>& item : data.items) {
        QJsonObject entry;
        entry.insert(QStringLiteral("typeId"), item->GetTypeId());
        entry.insert(QStringLiteral("class"), CCItemFactory::ClassName(item->GetTypeId()));
        // The item adds its own fields after typeId and class are set.
        item->DescribeInfo(entry);
        items.append(entry);
    }
    QJsonArray selection;
    // The selection is written as the item indices CCData holds, not as copies of the item
    // entries.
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
