#pragma once

#include <QJsonObject>

class CProjectData;
class QIODevice;

// The JSON description of a project that `plexa --info` prints.
namespace CProjectInfo {

QJsonObject Describe(const CProjectData& project);

// Writes QJsonDocument(Describe(project)).toJson(Indented), byte for byte,
// describing one item at a time: a drawing of thousands of items never
// exists as one JSON document. False when `out` refused a write.
bool Write(const CProjectData& project, QIODevice& out);

} // namespace CProjectInfo
