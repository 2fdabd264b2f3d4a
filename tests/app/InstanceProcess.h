#pragma once

// One instance of the program as a real process: the instance driver, with
// private user folders (XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME,
// TMPDIR) shared by the instances of one test.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace plexa::test {

inline constexpr int kWaitMs = 10000;

// The environment of a process of the program whose user folders
// (XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, TMPDIR) lie in `home`,
// on the offscreen platform.
inline QProcessEnvironment PrivateHomeEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR"}) {
        const QString path = home.filePath(QString::fromLatin1(variable));
        QDir().mkpath(path);
        env.insert(QString::fromLatin1(variable), path);
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

class Instance
{
public:
    // Starts the instance driver with the user folders of `home` (and the
    // `extra` variables) and, unless told otherwise, waits until it is ready.
    // The recovery snapshot timer ticks every 200 ms.
    explicit Instance(const QTemporaryDir& home, const QStringList& arguments = {}, bool waitUntilReady = true,
                      const QProcessEnvironment& extra = QProcessEnvironment())
    {
        QProcessEnvironment env = PrivateHomeEnvironment(home);
        env.insert(QStringLiteral("PLEXA_RECOVERY_INTERVAL_MS"), QStringLiteral("200"));
        env.insert(extra);
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(PLEXA_INSTANCE_DRIVER_PATH), arguments);
        if (waitUntilReady)
            WaitUntilReady();
    }
    void WaitUntilReady()
    {
        EXPECT_TRUE(WaitFor("ready"));
        for (const QString& line : m_lines) {
            if (line.startsWith(QStringLiteral("lock ")))
                m_lockPath = line.mid(5);
        }
    }
    ~Instance()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    void Send(const QByteArray& order) { m_process.write(order + '\n'); }
    // Ends the standard input: the driver, and every instance it started
    // (they share its input), run their exit steps.
    void CloseInput() { m_process.closeWriteChannel(); }
    bool WaitForFinished(int timeoutMs = kWaitMs) { return m_process.waitForFinished(timeoutMs); }

    // Waits until a line equal to (or, for a prefix ending in a space,
    // starting with) `text` arrived.
    bool WaitFor(const QString& text, int timeoutMs = kWaitMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            Read();
            for (const QString& line : m_lines) {
                if (line == text || (text.endsWith(u' ') && line.startsWith(text)))
                    return true;
            }
            if (m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(100);
        }
        return false;
    }

    int Count(const QString& text)
    {
        Read();
        return int(m_lines.count(text));
    }

    QString LastStartingWith(const QString& prefix)
    {
        Read();
        for (qsizetype i = m_lines.size() - 1; i >= 0; --i) {
            if (m_lines.at(i).startsWith(prefix))
                return m_lines.at(i);
        }
        return QString();
    }

    bool IsRunning() const { return m_process.state() != QProcess::NotRunning; }

    void Quit()
    {
        Send("quit");
        EXPECT_TRUE(m_process.waitForFinished(kWaitMs));
        EXPECT_EQ(m_process.exitCode(), 0);
    }

    // SIGKILL: the process dies at once, as in a crash.
    void Kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    const QString& LockPath() const { return m_lockPath; }

private:
    void Read()
    {
        m_buffer += m_process.readAllStandardOutput();
        qsizetype end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            m_lines << QString::fromUtf8(m_buffer.left(end));
            m_buffer.remove(0, end + 1);
        }
    }

    QProcess m_process;
    QByteArray m_buffer;
    QStringList m_lines;
    QString m_lockPath;
};

} // namespace plexa::test
