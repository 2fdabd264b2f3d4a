#pragma once

#include <QJsonObject>

class CProjectData;

// The JSON description of a project that `plexa --info` prints.
namespace CProjectInfo {

QJsonObject Describe(const CProjectData& project);

} // namespace CProjectInfo
