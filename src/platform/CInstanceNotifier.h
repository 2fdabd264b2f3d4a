#pragma once

#include "platform/CExclusiveFile.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Tells the other running instances of the same user about a shared change
// (today: the colour palette). Each instance listens on a local socket in a
// private folder of the user, next to a lock file it holds for as long as it
// runs; a sender connects to the socket of every other instance whose lock is
// held and writes one fixed, tiny message.
//
// Everything that arrives from another process is untrusted: a connection may
// deliver exactly one message of kMessageSize bytes, anything else is dropped,
// and a peer that says nothing is cut off after a short time. Sending never
// waits: connections are made asynchronously, an instance that died (its lock
// is free) has its endpoint removed instead of being contacted, and a peer
// that does not answer is given up after a short time.
class CInstanceNotifier : public QObject
{
    Q_OBJECT

public:
    enum class Notice : quint8 {
        PaletteChanged = 1,
    };

    static constexpr int kMessageSize = 8;
    // How long a connection in either direction may take before it is dropped.
    static constexpr int kPeerTimeoutMs = 2000;
    // Incoming connections served at once; further ones are dropped at once.
    static constexpr int kMaxIncoming = 8;

    explicit CInstanceNotifier(const QString& folder, QObject* parent = nullptr);
    ~CInstanceNotifier() override;

    // Makes the folder private, takes a lock file and starts listening. False
    // when this instance cannot be reached (it can still send).
    bool Start();
    void Stop();
    bool IsListening() const;
    // The name of this instance's endpoint in the folder (empty before Start).
    const QString& EndpointName() const { return m_name; }

    // Sends `notice` to every other instance whose endpoint is alive and
    // answers how many were addressed. broadcastFinished follows once every
    // connection has delivered or been given up.
    int Broadcast(Notice notice);

    static QByteArray EncodeMessage(Notice notice);
    // The notice a received message carries; false for anything that is not
    // exactly one well-formed message.
    static bool DecodeMessage(const QByteArray& bytes, Notice* notice);

Q_SIGNALS:
    void noticeReceived(CInstanceNotifier::Notice notice);
    void broadcastFinished(int delivered);

private:
    void OnNewConnection();
    void ReadIncoming(QLocalSocket* socket);
    void SendTo(const QString& socketPath, const QByteArray& message);
    void FinishSend(QLocalSocket* socket, bool delivered);
    QString LockPath(const QString& name) const;
    QString SocketPath(const QString& name) const;

    QString m_folder;
    QString m_name;
    CExclusiveFile m_lock;
    QLocalServer* m_server = nullptr;
    int m_incoming = 0;
    int m_pendingSends = 0;
    int m_delivered = 0;
};
