#pragma once

#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A TCP relay on loopback in front of the tests' Firebird server (127.0.0.1, port 3050),
// for tests that need the connection between the program and the server to misbehave: it
// passes the bytes both ways and, on the test's word, stalls, holds the server's replies
// one by one, or cuts every connection. It runs on a thread of its own, so it goes on
// while the test's own thread waits, or is blocked in a database call.
class Relay {
public:
    // Listens on a port of loopback it picks, passing everything.
    Relay();
    // Cuts every connection and stops.
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    bool IsListening() const { return listener_ >= 0; }
    // serverEntry ("host:/folder", as ServerEntryFor gives it) reached through the relay.
    QString Entry(const QString& serverEntry) const;

    // Everything passes as it comes, what was held included.
    void Forward();
    // Nothing passes either way from now on: what comes waits in the relay.
    void Stall();
    // The program's bytes pass; each piece the server sends (a reply) waits in the relay
    // until ReleaseReply lets it pass.
    void HoldReplies();
    // How many pieces of the server wait in the relay.
    int HeldReplies() const;
    // Lets the oldest piece held pass.
    void ReleaseReply();
    // Closes every connection, both ways, at once: the program and the server each see
    // theirs broken, and what was held is dropped. Returns once done. Connections made
    // later are relayed in the mode set then.
    void Cut();
    // How many connections the relay holds now.
    int Connections() const;

private:
    struct Pair;
    enum class Mode { Forward, Stall, HoldReplies };

    void run();
    // Wakes the relay's thread to take what the test set.
    void wake() const;

    int listener_ = -1;
    int port_ = 0;
    int wake_ = -1;  // an eventfd
    mutable std::mutex lock_;
    std::condition_variable cutDone_;
    Mode mode_ = Mode::Forward;
    int releases_ = 0;  // pieces to let pass, not yet passed
    int cutsAsked_ = 0;
    int cutsDone_ = 0;
    bool stop_ = false;
    std::vector<std::unique_ptr<Pair>> pairs_;
    std::thread thread_;
};
