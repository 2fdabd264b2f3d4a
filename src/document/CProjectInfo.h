#pragma once

#include <QJsonObject>

class CProjectData;
class CCColorSpec;

// The JSON description of a project that `plexa --info` prints.
namespace CProjectInfo {

QJsonObject Describe(const CProjectData& project);
QJsonObject DescribeColor(const CCColorSpec& spec);
// "#AARRGGBB"
QString FormatArgb(quint32 argb);

} // namespace CProjectInfo
