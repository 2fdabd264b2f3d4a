/*
 * Keeps the detail both as a QString and as std::string for what().
 */
#include "CArchiveException.h"

CArchiveException::CArchiveException(Cause cause, const QString& detail)
    : m_cause(cause), m_detail(detail), m_what(detail.toStdString())
{
}
