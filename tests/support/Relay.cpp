/*
 * A single poll loop on its own thread pairs each accepted loopback connection with a new
 * connection to the server and copies bytes between them. The test's thread only changes shared
 * state under lock_ (mode_, releases_, cutsAsked_, stop_) and then writes to the eventfd, which
 * wakes poll so the loop reads that state again. The server's bytes are kept per pair as a queue
 * of received pieces, and passing counts how many from the front may go to the client; Forward,
 * HoldReplies and ReleaseReply differ only in how they move that count. Cut waits on cutDone_
 * until the loop has done the cut.
 */
#include "support/Relay.h"

#include <QByteArray>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr quint16 kServerPort = 3050;

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Turning off the delaying of small writes sends each piece at once, so a piece the test
    // releases reaches the program without waiting for more bytes.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// A socket connected to the server on loopback, non-blocking; -1 when it cannot be.
int connectToServer()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kServerPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // The connect above ran while the socket still blocked, so the connection is complete here;
    // only after that is the socket made non-blocking.
    setNonBlocking(fd);
    return fd;
}

// Writes what it can of bytes from `from` on; returns the new position, or -1 when the
// socket is broken.
qsizetype writeSome(int fd, const QByteArray& bytes, qsizetype from)
{
    // Example: 10 bytes from position 4, with send taking 3 and then failing with EAGAIN, returns
    // 7; the caller keeps 7 so the next call resumes there. A zero return from send counts as
    // broken.
    while (from < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + from, size_t(bytes.size() - from), MSG_NOSIGNAL);
        if (n > 0) {
            from += n;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n < 0 && errno == EINTR)
            continue;
        return -1;
    }
    return from;
}

// Reads what has come; false when the peer has closed or the socket is broken.
bool readSome(int fd, QByteArray& into)
{
    // Each call does one recv of up to 64 KiB.
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            into.append(buffer, qsizetype(n));
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // True when nothing is waiting yet (EAGAIN); false for a zero return, which means the peer
        // closed, and for any other error.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}
} // namespace

// One connection of the program, and the relay's own to the server for it.
struct Relay::Pair {
    int client = -1;
    int server = -1;
    QByteArray toServer;             // the program's bytes not yet written to the server
    std::deque<QByteArray> toClient; // the server's pieces not yet written to the program
    qsizetype sent = 0;              // of the first piece, the bytes written
    size_t passing = 0;              // of the pieces, how many (from the first) may pass

    // Destroying a Pair closes both of its sockets, so erasing it from pairs_ ends the connection
    // on both sides.
    ~Pair()
    {
        ::close(client);
        ::close(server);
    }
};

Relay::Relay()
{
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port is left at 0, so bind lets the kernel pick a free one; getsockname then reads the
    // chosen port back into address.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (wake_ < 0 || fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(fd, 16) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        // On any failure listener_ stays -1 and no thread starts, so IsListening is false and the
        // destructor has nothing to join.
        return;
    }
    setNonBlocking(fd);
    listener_ = fd;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

Relay::~Relay()
{
    if (thread_.joinable()) {
        {
            const std::lock_guard<std::mutex> guard(lock_);
            // stop_ is set under the lock so the loop sees it at the top of its next pass, which
            // wake brings about at once.
            stop_ = true;
        }
        wake();
        thread_.join();
    }
    // Pairs are dropped only after the thread has ended, so the loop never works on a socket
    // closed under it.
    pairs_.clear();
    if (listener_ >= 0)
        ::close(listener_);
    if (wake_ >= 0)
        ::close(wake_);
}

QString Relay::Entry(const QString& serverEntry) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(port_).arg(serverEntry.mid(serverEntry.indexOf(u':') + 1));
}

void Relay::Forward()
{
    const std::lock_guard<std::mutex> guard(lock_);
    mode_ = Mode::Forward;
    wake();
}

void Relay::Stall()
{
    const std::lock_guard<std::mutex> guard(lock_);
    mode_ = Mode::Stall;
    wake();
}

void Relay::HoldReplies()
{
    const std::lock_guard<std::mutex> guard(lock_);
    mode_ = Mode::HoldReplies;
    wake();
}

int Relay::HeldReplies() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    // Releases asked but not yet applied by the loop are subtracted: 3 pieces beyond passing with
    // 1 release pending gives 2; the clamp to 0 covers releases asked while nothing is held.
    int held = -releases_;
    for (const std::unique_ptr<Pair>& pair : pairs_)
        held += int(pair->toClient.size() - pair->passing);
    return std::max(held, 0);
}

void Relay::ReleaseReply()
{
    const std::lock_guard<std::mutex> guard(lock_);
    ++releases_;
    wake();
}

void Relay::Cut()
{
    std::unique_lock<std::mutex> guard(lock_);
    if (!thread_.joinable())
        return;
    // Each call takes a number; it returns once the loop's cutsDone_ reaches it, and one pass of
    // the loop serves every cut asked before it.
    const int asked = ++cutsAsked_;
    wake();
    // The wait releases lock_, so the loop can take it to do the cut.
    cutDone_.wait(guard, [&] { return cutsDone_ >= asked; });
}

int Relay::Connections() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return int(pairs_.size());
}

void Relay::wake() const
{
    const uint64_t one = 1;
    // Adding 1 to the eventfd's counter makes it readable, which ends the loop's poll; EINTR is
    // retried and other failures are ignored.
    while (::write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void Relay::run()
{
    std::vector<pollfd> fds;
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(lock_);
            if (stop_)
                return;
            // The cut runs on this thread, which owns the sockets: dropping the pairs closes both
            // sides, pending releases are forgotten along with the pieces they were for, and every
            // waiting Cut is told.
            if (cutsDone_ < cutsAsked_) {
                pairs_.clear();
                releases_ = 0;
                cutsDone_ = cutsAsked_;
                cutDone_.notify_all();
            }
            for (const std::unique_ptr<Pair>& pair : pairs_) {
                // In Forward every queued piece may pass, including those held before the switch.
                if (mode_ == Mode::Forward)
                    pair->passing = pair->toClient.size();
                // Pending releases go to pairs in the order of pairs_, one piece each, up to what
                // each pair holds; those left over stay for pieces that come later.
                while (releases_ > 0 && pair->passing < pair->toClient.size()) {
                    ++pair->passing;
                    --releases_;
                }
            }
            const bool moving = mode_ != Mode::Stall;
            fds.clear();
            fds.push_back({wake_, POLLIN, 0});
            fds.push_back({listener_, POLLIN, 0});
            for (const std::unique_ptr<Pair>& pair : pairs_) {
                // POLLOUT is asked only when there is something to write, since a writable socket
                // would otherwise end each poll at once and the loop would spin.
                const short toClient = moving && pair->passing > 0 ? POLLOUT : 0;
                const short toServer = moving && !pair->toServer.isEmpty() ? POLLOUT : 0;
                // In Stall no event is asked, yet poll still reports POLLHUP and POLLERR, which
                // the stall branch below acts on.
                fds.push_back({pair->client, short((moving ? POLLIN : 0) | toClient), 0});
                fds.push_back({pair->server, short((moving ? POLLIN : 0) | toServer), 0});
            }
        }
        // The lock is not held while waiting, so the test's calls can change state; with no
        // timeout, every change relies on wake to end the wait.
        if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0 && errno != EINTR)
            return;

        const std::lock_guard<std::mutex> guard(lock_);
        uint64_t woken = 0;
        // The eventfd is non-blocking, so this loop drains it and stops when read fails.
        while (::read(wake_, &woken, sizeof woken) > 0) {
        }
        if (fds[1].revents & POLLIN) {
            for (;;) {
                // The listener is non-blocking, so accepting repeats until no connection is
                // waiting.
                const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0)
                    break;
                setNonBlocking(client);
                auto pair = std::make_unique<Pair>();
                pair->client = client;
                pair->server = connectToServer();
                // When the server cannot be reached the pair is not kept, and destroying it closes
                // the accepted socket, so the program sees its connection closed.
                if (pair->server >= 0)
                    pairs_.push_back(std::move(pair));
            }
        }
        // The pairs polled are the first ones of pairs_, in order; those accepted since
        // come after them.
        const size_t polled = (fds.size() - 2) / 2;
        std::vector<Pair*> broken;
        // Pair k's client entry is at 2 + 2k and its server entry at 3 + 2k, after the eventfd and
        // the listener: pair 1 uses entries 4 and 5.
        for (size_t k = 0; k < polled && k < pairs_.size(); ++k) {
            Pair& pair = *pairs_[k];
            const short fromClient = fds[2 + 2 * k].revents;
            const short fromServer = fds[3 + 2 * k].revents;
            bool ok = true;
            // Unread bytes stay in the kernel's buffers, so nothing is lost while stalled.
            if (mode_ == Mode::Stall) {
                // Nothing is read while stalled; a side that breaks ends the connection.
                if ((fromClient | fromServer) & (POLLHUP | POLLERR))
                    broken.push_back(&pair);
                continue;
            }
            // Hang-up and error are read as well, so that recv reports the close or the error and
            // the pair is marked broken.
            if (fromClient & (POLLIN | POLLHUP | POLLERR))
                ok = readSome(pair.client, pair.toServer) && ok;
            if (fromServer & (POLLIN | POLLHUP | POLLERR)) {
                // Each recv from the server becomes one piece, so what HoldReplies counts as one
                // reply is whatever a single recv returned, up to 64 KiB.
                QByteArray piece;
                ok = readSome(pair.server, piece) && ok;
                if (!piece.isEmpty())
                    pair.toClient.push_back(std::move(piece));
                if (mode_ == Mode::Forward)
                    pair.passing = pair.toClient.size();
            }
            // The program's bytes are written on every pass that is not stalled, POLLOUT or not;
            // what send does not take waits for a later pass.
            const qsizetype written = writeSome(pair.server, pair.toServer, 0);
            if (written < 0)
                ok = false;
            else
                pair.toServer.remove(0, written);
            // Pieces are written in order; a partial write keeps its offset in sent and stops, so
            // no later piece can overtake it. Example: a 100-byte piece with 60 bytes taken leaves
            // sent at 60.
            while (ok && pair.passing > 0) {
                const qsizetype sent = writeSome(pair.client, pair.toClient.front(), pair.sent);
                if (sent < 0) {
                    ok = false;
                } else if (sent == pair.toClient.front().size()) {
                    pair.toClient.pop_front();
                    pair.sent = 0;
                    --pair.passing;
                } else {
                    pair.sent = sent;
                    break;
                }
            }
            // Broken pairs are only collected here and erased after the loop, because erasing now
            // would shift the pairs that match the entries of fds.
            if (!ok)
                broken.push_back(&pair);
        }
        // A connection broken on one side is closed on the other too.
        for (Pair* pair : broken)
            pairs_.erase(std::find_if(pairs_.begin(), pairs_.end(),
                                      [pair](const std::unique_ptr<Pair>& p) { return p.get() == pair; }));
    }
}
