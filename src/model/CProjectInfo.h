#pragma once

#include <QJsonObject>

class CCItem;
class CIndentedJsonWriter;
class CProjectData;
class QIODevice;

// The JSON description of a project that `plexa --info` prints.
namespace CProjectInfo {

// Writes the description as indented JSON, one item at a time: a drawing of
// thousands of items never exists as one JSON document. False when `out`
// refused a write.
bool Write(const CProjectData& project, QIODevice& out);

// One item's entry of the item list: its type id, class name and fields.
void DescribeItem(const CCItem& item, CIndentedJsonWriter& out);

// The description as JSON values (Write's text read back).
QJsonObject Describe(const CProjectData& project);

} // namespace CProjectInfo
