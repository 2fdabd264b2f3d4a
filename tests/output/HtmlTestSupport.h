#pragma once

#include "htmlwriter/CHtmlGenContext.h"
#include "htmlwriter/CHtmlOutputFile.h"

#include <QBuffer>
#include <QString>
#include <memory>
#include <ostream>
#include <gtest/gtest.h>

// Lets GoogleTest show strings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace plexa::test {

// A generator context writing into memory. Script() closes the writer and
// answers everything written; Joined() the same with the line breaks removed,
// which is how statements are compared regardless of where lines wrap.
class HtmlScriptFixture
{
public:
    explicit HtmlScriptFixture(const QString& canvasId = QStringLiteral("c"))
    {
        m_buffer.open(QIODevice::WriteOnly);
        m_file = std::make_unique<CHtmlOutputFile>(m_buffer);
        m_context = std::make_unique<CHtmlGenContext>(*m_file, canvasId, std::nullopt);
    }

    CHtmlGenContext& Context() { return *m_context; }
    CHtmlOutputFile& File() { return *m_file; }

    QString Script()
    {
        EXPECT_TRUE(m_file->Close());
        return QString::fromUtf8(m_buffer.data());
    }
    QString Joined() { return Script().remove(QStringLiteral("\r\n")); }

private:
    QBuffer m_buffer;
    std::unique_ptr<CHtmlOutputFile> m_file;
    std::unique_ptr<CHtmlGenContext> m_context;
};

} // namespace plexa::test
