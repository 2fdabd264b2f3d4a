/*
 * Lets running instances that share one folder notify one another. Start picks a random
 * 16-hex-digit name, takes a lock file of that name and listens on a local socket of the same name
 * beside it. Broadcast scans the folder for lock files, clears the endpoints whose lock is free,
 * and sends one 8-byte message to each other live endpoint without waiting. FinishSend counts the
 * outcomes and emits broadcastFinished when the last connection settles. Incoming connections go
 * through OnNewConnection and ReadIncoming, and each yields at most one decoded notice.
 */
#include "CInstanceNotifier.h"

#include "platform/CUserFolders.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

namespace {

// "PLXN", format version 1, the notice, two bytes of padding.
constexpr char kMagic[4] = {'P', 'L', 'X', 'N'};
constexpr quint8 kFormatVersion = 1;
// Start tries this many random names before giving up; a name is skipped when its lock cannot be
// taken, its lock file vanished, or listening fails.
constexpr int kNameAttempts = 4;

const QString kLockSuffix = QStringLiteral(".lock");

QString NewEndpointName()
{
    // A random 64-bit value in hex, zero-padded to exactly 16 digits (0xabc becomes
    // "0000000000000abc"), so every name fits the pattern IsEndpointLock accepts.
    return QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, u'0');
}

bool IsEndpointLock(const QString& fileName)
{
    // Only lock files of the form NewEndpointName produces match, so Broadcast ignores other files
    // in the folder, the socket files included.
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{16}\\.lock$"));
    return pattern.match(fileName).hasMatch();
}

} // namespace

CInstanceNotifier::CInstanceNotifier(const QString& folder, QObject* parent)
    : QObject(parent), m_folder(folder)
{
}

CInstanceNotifier::~CInstanceNotifier() { Stop(); }

// The lock file is the endpoint name plus ".lock"; the socket is the bare name in the same folder,
// so one name yields both paths.
QString CInstanceNotifier::LockPath(const QString& name) const
{
    return QDir(m_folder).filePath(name + kLockSuffix);
}

QString CInstanceNotifier::SocketPath(const QString& name) const
{
    return QDir(m_folder).filePath(name);
}

bool CInstanceNotifier::Start()
{
    // Stopping first lets a repeated Start release the previous endpoint instead of keeping its
    // server and lock.
    Stop();
    if (!CUserFolders::MakePrivateFolder(m_folder))
        return false;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString name = NewEndpointName();
        // The lock goes first: from then on senders treat the endpoint as alive.
        if (!m_lock.Open(LockPath(name), CExclusiveFile::CreateAlways))
            continue;
        // A sender that found the file in the moment between creating and
        // locking it may have removed it as stale; such an endpoint would be
        // invisible, so try another name.
        if (!QFile::exists(LockPath(name))) {
            m_lock.Close();
            continue;
        }
        auto* server = new QLocalServer(this);
        server->setSocketOptions(QLocalServer::UserAccessOption);
        server->setMaxPendingConnections(kMaxIncoming);
        // Clears any leftover socket file at this path so it cannot get in the way of listen.
        QLocalServer::removeServer(SocketPath(name));
        if (!server->listen(SocketPath(name))) {
            delete server;
            // The lock is released and its file removed, so senders do not treat this unused name
            // as a live endpoint.
            m_lock.Close();
            QFile::remove(LockPath(name));
            continue;
        }
        connect(server, &QLocalServer::newConnection, this, &CInstanceNotifier::OnNewConnection);
        m_server = server;
        m_name = name;
        return true;
    }
    return false;
}

void CInstanceNotifier::Stop()
{
    if (!m_server)
        return;
    m_server->close();   // removes the socket file
    delete m_server;
    m_server = nullptr;
    m_lock.Close();
    QFile::remove(LockPath(m_name));
    m_name.clear();
}

bool CInstanceNotifier::IsListening() const { return m_server && m_server->isListening(); }

QByteArray CInstanceNotifier::EncodeMessage(Notice notice)
{
    // Bytes 0 to 3 hold kMagic, byte 4 the version, byte 5 the notice and bytes 6 and 7 zero: 4 +
    // 1 + 1 + 2 = kMessageSize.
    QByteArray bytes(kMagic, sizeof kMagic);
    bytes.append(char(kFormatVersion));
    bytes.append(char(notice));
    bytes.append(2, '\0');
    return bytes;
}

bool CInstanceNotifier::DecodeMessage(const QByteArray& bytes, Notice* notice)
{
    if (bytes.size() != kMessageSize || !bytes.startsWith(QByteArray(kMagic, sizeof kMagic))
        || quint8(bytes.at(4)) != kFormatVersion || bytes.at(6) != 0 || bytes.at(7) != 0)
        return false;
    const quint8 value = quint8(bytes.at(5));
    // Only PaletteChanged is accepted; a notice byte of 2, for example, returns false and leaves
    // *notice untouched.
    if (value != quint8(Notice::PaletteChanged))
        return false;
    *notice = Notice(value);
    return true;
}

void CInstanceNotifier::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Over the limit a connection is dropped at once; the count drops only when a served
        // socket is destroyed, so it covers sockets until they are deleted.
        if (m_incoming >= kMaxIncoming) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_incoming;
        // Tying the decrement to destruction frees the slot exactly once, whichever path (message
        // read, time-out, disconnection) deletes the socket.
        connect(socket, &QObject::destroyed, this, [this] { --m_incoming; });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadIncoming(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The timer uses the socket as its context, so it is cancelled with the socket and never
        // fires on a deleted one.
        QTimer::singleShot(kPeerTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // Bytes that arrived before readyRead was connected are handled here; otherwise they would
        // wait for a signal that may never come.
        if (socket->bytesAvailable() > 0)
            ReadIncoming(socket);
    }
}

void CInstanceNotifier::ReadIncoming(QLocalSocket* socket)
{
    // A partial message waits for more data; the time-out ends the connection if the rest never
    // arrives.
    if (socket->bytesAvailable() < kMessageSize)
        return;
    // One message per connection: whatever follows it is never read.
    const QByteArray bytes = socket->read(kMessageSize);
    socket->abort();
    socket->deleteLater();
    Notice notice;
    if (DecodeMessage(bytes, &notice))
        Q_EMIT noticeReceived(notice);
}

int CInstanceNotifier::Broadcast(Notice notice)
{
    const QByteArray message = EncodeMessage(notice);
    const QStringList entries = QDir(m_folder).entryList(QDir::Files | QDir::System | QDir::Hidden);
    int addressed = 0;
    for (const QString& entry : entries) {
        if (!IsEndpointLock(entry))
            continue;
        // Removing ".lock" leaves the 16-digit name the socket shares.
        const QString name = entry.chopped(kLockSuffix.size());
        if (name == m_name)
            continue;
        if (CExclusiveFile::IsFree(LockPath(name))) {
            // The instance is gone; its endpoint is of no use to anyone.
            QFile::remove(SocketPath(name));
            static_cast<void>(CExclusiveFile::RemoveIfFree(LockPath(name)));   // best effort
            continue;
        }
        SendTo(SocketPath(name), message);
        ++addressed;
    }
    // With nothing addressed FinishSend never runs, so the signal is queued to reach callers that
    // connect after Broadcast returns.
    if (addressed == 0)
        QTimer::singleShot(0, this, [this] { Q_EMIT broadcastFinished(0); });
    return addressed;
}

void CInstanceNotifier::SendTo(const QString& socketPath, const QByteArray& message)
{
    auto* socket = new QLocalSocket(this);
    ++m_pendingSends;
    // The message is captured by value, so it outlives Broadcast's local copy.
    connect(socket, &QLocalSocket::connected, socket, [socket, message] { socket->write(message); });
    connect(socket, &QLocalSocket::bytesWritten, this, [this, socket] {
        // bytesWritten can report a partial write; the send counts as delivered only once nothing
        // is left to write.
        if (socket->bytesToWrite() == 0)
            FinishSend(socket, true);
    });
    connect(socket, &QLocalSocket::errorOccurred, this, [this, socket] { FinishSend(socket, false); });
    QTimer::singleShot(kPeerTimeoutMs, socket, [this, socket] { FinishSend(socket, false); });
    socket->connectToServer(socketPath, QIODevice::WriteOnly);
}

void CInstanceNotifier::FinishSend(QLocalSocket* socket, bool delivered)
{
    // Each socket finishes once: the first of written, error or time-out.
    if (socket->property("finished").toBool())
        return;
    // The mark makes the later of error, written or time-out return early, since the socket lives
    // on until deleteLater runs.
    socket->setProperty("finished", true);
    if (delivered)
        ++m_delivered;
    // Dropping this object's handlers first keeps the error that abort may raise from calling
    // FinishSend again.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    // With three addressed, two written and one timed out, the last finish emits
    // broadcastFinished(2) and resets the count for the next broadcast.
    if (--m_pendingSends == 0) {
        const int delivered = m_delivered;
        m_delivered = 0;
        Q_EMIT broadcastFinished(delivered);
    }
}
