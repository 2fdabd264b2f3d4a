#pragma once

#include <QString>
#include <exception>
#include <string>

// Error raised by archive readers and writers. Loading code lets it travel up to
// the boundary that started the load (document open, clipboard, blob readers),
// which turns it into a plain failure.
class CArchiveException : public std::exception
{
public:
    enum Cause {
        Generic,    // wrong tag, newer version, unknown type id, misuse of the archive
        EndOfFile,  // fewer bytes than a field or an announced length needs
        WriteFault  // the device refused bytes while storing
    };

    CArchiveException(Cause cause, const QString& detail);

    Cause GetCause() const { return m_cause; }
    const QString& GetDetail() const { return m_detail; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    Cause m_cause;
    QString m_detail;
    std::string m_what;
};
