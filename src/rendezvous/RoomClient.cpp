/*
 * Drives one side of a room code as a state machine fed from outside: receive turns datagrams into
 * stage changes, update does what time makes due, and both send through the callback. A host goes
 * from Asking to Waiting and Punching, then to Reached, or back to Waiting when a friend's attempt
 * fails; a guest goes from Asking through Punching to Reached, or to Failed. Questions to the
 * lobby run beside the stages: askedAt_ tells whether one is open and is negative when none is, so
 * the times passed in must not be negative.
 */
#include "rendezvous/RoomClient.hpp"

#include <algorithm>

#include "rendezvous/PunchMessage.hpp"

using namespace LobbyMessage;

namespace {

// Probes go to the other game's public address and as many of its own as
// the lobby passes on: a bounded list.
constexpr std::size_t maxCandidates = 1 + maxLocalAddresses;

}  // namespace

const char* const RoomClient::noRelayMessage =
    "the routers let nothing through directly, and the host has no relay to offer: the host "
    "can forward its UDP port on the router and you join by address";

RoomClient::RoomClient(Setup setup, Send send, double now)
    : setup_(std::move(setup)), send_(std::move(send)) {
    // A host starts with an empty code, since the lobby gives it; receive and sendRelayed take an
    // empty code to mean there is no room yet.
    if (setup_.role == Role::Host) {
        setup_.code.clear();
    }
    heardAt_ = now;
    askedAt_ = now;
    // The callback runs inside the constructor, so it must not reach for the RoomClient being
    // built.
    ask(now);
}

std::string RoomClient::lobbyName() const {
    return "the lobby at " + setup_.lobby.toString();
}

// Everything sent here moves sentAt_, which paces both repeated questions and keep-alives: a
// Relayed message, for example, puts off the next keep-alive.
void RoomClient::sendLobby(const Message& message, double now) {
    sentAt_ = now;
    send_(setup_.lobby, encode(message));
}

// Builds the question from the current state each time, so a repeat carries a cookie, code or
// forwarded port learned since the last one. It leaves askedAt_ alone: the caller decides whether
// a question is open.
void RoomClient::ask(double now) {
    if (setup_.role == Role::Host) {
        std::vector<LobbyEndpoint> locals = setup_.locals;
        if (mapped_) {
            // The router's forwarded port is the surest way in: first.
            locals.insert(locals.begin(), *mapped_);
        }
        sendLobby(Register{setup_.code, locals, cookie_}, now);
    } else {
        sendLobby(Join{setup_.code, setup_.locals}, now);
    }
}

bool RoomClient::receive(const LobbyEndpoint& from, const std::uint8_t* bytes, std::size_t size,
                         double now) {
    if (left_) {
        return false;
    }
    // A well-formed punch is claimed even when its code is another room's, so that it never goes
    // on to ENet; it just has no effect.
    if (const std::optional<PunchMessage::Punch> punch = PunchMessage::decode(bytes, size)) {
        if (punch->code == setup_.code && !setup_.code.empty()) {
            onPunch(from, punch->type == PunchMessage::Punch::Type::Answer, now);
        }
        return true;
    }
    if (size <= maxDatagramBytes && size >= headerBytes) {
        const std::vector<std::uint8_t> copy(bytes, bytes + size);
        if (const std::optional<Message> message = decode(copy)) {
            // Only the lobby speaks for the lobby.
            if (from == setup_.lobby) {
                onLobby(*message, now);
            }
            return true;
        }
    }
    // Neither format fits, so the caller may offer the datagram to others on the same socket.
    return false;
}

void RoomClient::onLobby(const Message& message, double now) {
    // Failed is final for a guest: a late answer must not revive a join the player was told has
    // ended.
    if (stage_ == Stage::Failed && setup_.role == Role::Guest) {
        return;
    }
    if (const auto* challenge = std::get_if<Challenge>(&message)) {
        if (setup_.role == Role::Host) {
            // The host proves itself by repeating its Register with the cookie. askedAt_ stays as
            // it was, so the wait for an answer still counts from the first question.
            cookie_ = challenge->cookie;
            ask(now);
        }
        return;
    }
    if (const auto* registered = std::get_if<Registered>(&message)) {
        if (setup_.role != Role::Host) {
            return;
        }
        heardAt_ = now;
        seenAs_ = registered->seenAs;
        setup_.code = registered->code;
        notice_.clear();
        // A Registered can also answer a renewed question while a friend is punching or already
        // through, and those stages must stand.
        if (stage_ == Stage::Asking) {
            stage_ = Stage::Waiting;
        }
        // Closes the question; from here update sends keep-alives in place of Registers.
        askedAt_ = -1;
        return;
    }
    if (const auto* refused = std::get_if<Refused>(&message)) {
        heardAt_ = now;
        if (setup_.role == Role::Host) {
            // The stage stays as it is, so a friend already punching or connected is not disturbed
            // while the room is registered again. Opening the question anew makes update repeat it
            // until the lobby answers.
            if (refused->reason == Refused::Reason::NoSuchRoom && stage_ != Stage::Asking) {
                // The lobby restarted (or forgot the room): the same code again.
                cookie_ = 0;
                askedAt_ = now;
                ask(now);
            } else if (refused->reason == Refused::Reason::Full) {
                stage_ = Stage::Failed;
                failure_ = lobbyName() +
                           " has no room to spare: try again in a while, or have your friend "
                           "join by address";
                // With no open question and the stage Failed, update sends the lobby neither
                // Registers nor keep-alives.
                askedAt_ = -1;
            }
            return;
        }
        // A refusal that arrives once punching has begun answers an old repeat of the Join and no
        // longer matters.
        if (stage_ != Stage::Asking) {
            return;
        }
        switch (refused->reason) {
            case Refused::Reason::NoSuchRoom:
                fail(lobbyName() + " has no room " + setup_.code +
                     ": check the code with your friend (a room ends when its host leaves)");
                return;
            case Refused::Reason::TooManyTries:
                fail(lobbyName() +
                     " refused: too many wrong codes from this address; wait a few seconds "
                     "and try again");
                return;
            case Refused::Reason::Full:
                fail(lobbyName() + " is full: try again in a while, or join by address");
                return;
        }
        return;
    }
    if (const auto* ticket = std::get_if<RelayTicket>(&message)) {
        if (setup_.role == Role::Host && ticket->code == setup_.code && !setup_.code.empty()) {
            ticket_ = *ticket;
            // It comes with every answer to a Register: after a restart the
            // lobby learns the relayed address again.
            sendRelayed(now);
        }
        return;
    }
    if (const auto* relayed = std::get_if<Relayed>(&message)) {
        // The address may come before or after the Peer message, so both stages take it. Later it
        // stays fixed, because the guest may already be connecting to it.
        if (setup_.role == Role::Guest && relayed->code == setup_.code &&
            (stage_ == Stage::Asking || stage_ == Stage::Punching)) {
            relayedAt_ = relayed->relayed;
        }
        return;
    }
    if (const auto* peer = std::get_if<Peer>(&message)) {
        const Peer::Role wanted = setup_.role == Role::Host ? Peer::Role::Guest : Peer::Role::Host;
        if (peer->role != wanted || peer->code != setup_.code) {
            return;
        }
        heardAt_ = now;
        // Only an idle side starts punching. A repeated Peer would otherwise restart the punching
        // time over and over, and a second guest would pull the host away from the first.
        const bool idle =
            setup_.role == Role::Host ? stage_ == Stage::Waiting : stage_ == Stage::Asking;
        if (idle) {
            askedAt_ = -1;
            startPunching(*peer, now);
        }
    }
}

// Builds the list of addresses to probe, the public one first, without duplicates and never longer
// than maxCandidates. The first probes go out at once; update sends the rest.
void RoomClient::startPunching(const Peer& peer, double now) {
    peerSeenAs_ = peer.seenAs;
    peerLocals_ = peer.locals;
    candidates_.clear();
    std::vector<LobbyEndpoint> all = {peer.seenAs};
    all.insert(all.end(), peer.locals.begin(), peer.locals.end());
    for (const LobbyEndpoint& each : all) {
        // ENet's socket is IPv4 only.
        if (each.family == LobbyEndpoint::Family::V4 && candidates_.size() < maxCandidates &&
            std::find(candidates_.begin(), candidates_.end(), each) == candidates_.end()) {
            candidates_.push_back(each);
        }
    }
    stage_ = Stage::Punching;
    punchedAt_ = now;
    notice_.clear();
    probe(now);
}

void RoomClient::probe(double now) {
    probedAt_ = now;
    const std::vector<std::uint8_t> bytes =
        PunchMessage::encode({PunchMessage::Punch::Type::Probe, setup_.code});
    for (const LobbyEndpoint& to : candidates_) {
        send_(to, bytes);
    }
}

void RoomClient::onPunch(const LobbyEndpoint& from, bool answer, double now) {
    (void)now;
    // Answered in every stage, since the other game may still be punching after this side is
    // through. Answers get no answer, or the two would go on for ever.
    if (!answer) {
        // Whoever knows the room's code is answered where it sent from: a
        // router that gave the other game a port of its own for this
        // socket shows it here first.
        send_(from, PunchMessage::encode({PunchMessage::Punch::Type::Answer, setup_.code}));
    }
    // A host in Relaying still takes a late direct punch. A guest already sent to the relay is in
    // Reached and keeps that way.
    if (stage_ == Stage::Punching || stage_ == Stage::Relaying) {
        reach(from, false);
    }
}

void RoomClient::reach(const LobbyEndpoint& where, bool relayed) {
    stage_ = Stage::Reached;
    reached_ = where;
    relayed_ = relayed;
}

// For the guest Reached is provisional here: it must have the address to connect to, but
// followRelay can still fail it until connected is called. The host has nothing to connect to and
// waits in Relaying.
void RoomClient::punchingFailed(double now) {
    if (!relayedAt_) {
        fail(noRelayMessage);
        return;
    }
    relayAskedAt_ = now;
    if (setup_.role == Role::Guest) {
        // ENet connects to the host's address on the relay as to any other.
        reach(*relayedAt_, true);
    } else {
        stage_ = Stage::Relaying;
    }
}

void RoomClient::followRelay(double now) {
    const double waited = now - relayAskedAt_;
    // With the default of 2 s the guest gives up after 2 s and the host after 4 s. relayedAt_
    // holds a value here, because punchingFailed let the guest through only with one.
    if (setup_.role == Role::Guest && waited >= setup_.timing.relaySeconds) {
        fail("nothing came back through the relay (the host's address there is " +
             relayedAt_->toString() + ") in " +
             std::to_string(static_cast<int>(setup_.timing.relaySeconds)) +
             " s: the relay's UDP port may be blocked on this network; try another network, or "
             "the host forwards its UDP port and you join by address");
    } else if (setup_.role == Role::Host && waited >= 2 * setup_.timing.relaySeconds) {
        // The guest took the relay's way a little later than this side gave up punching.
        fail("nothing came through the relay either");
    }
}

void RoomClient::routerMapped(const LobbyEndpoint& outside, double now) {
    // The same address may be reported again and again without a new Register each time.
    if (outside == mapped_) {
        return;
    }
    mapped_ = outside;
    // The lobby takes a known host's new addresses with its Register.
    if (askedAt_ < 0) {
        ask(now);
    }
}

void RoomClient::relayReady(const LobbyEndpoint& relayed, double now) {
    relayedAt_ = relayed;
    relayFailure_.clear();
    sendRelayed(now);
}

void RoomClient::relayFailed(const std::string& why) {
    relayFailure_ = why;
}

void RoomClient::sendRelayed(double now) {
    // Without a code the address is only kept; the ticket that follows a Register calls this
    // again.
    if (setup_.role == Role::Host && relayedAt_ && !setup_.code.empty() && !left_) {
        sendLobby(Relayed{setup_.code, *relayedAt_}, now);
    }
}

std::string RoomClient::notice() const {
    // A current notice goes before the relay's failure, which shows again once notice_ is cleared.
    if (notice_.empty() && setup_.role == Role::Host && !relayFailure_.empty()) {
        return "no relay for a friend behind a strict router: " + relayFailure_;
    }
    return notice_;
}

void RoomClient::fail(const std::string& why) {
    if (setup_.role == Role::Guest) {
        stage_ = Stage::Failed;
        failure_ = why;
        return;
    }
    // The host hosts on: the friend may try again, or join by address.
    stage_ = Stage::Waiting;
    candidates_.clear();
    notice_ = "a friend could not get through: " + why;
}

void RoomClient::keepAlive(double now) {
    sendLobby(KeepAlive{setup_.code}, now);
}

void RoomClient::update(double now) {
    if (left_ || (stage_ == Stage::Failed && setup_.role == Role::Guest)) {
        return;
    }
    const Timing& timing = setup_.timing;
    const bool asking = askedAt_ >= 0;
    if (asking) {
        const double waited = now - askedAt_;
        // Silence ends a guest's join, while a host keeps asking with a notice.
        if (waited >= timing.lobbyAnswerSeconds) {
            const std::string silent = lobbyName() + " does not answer";
            if (setup_.role == Role::Guest) {
                fail(silent + ": check the lobby setting and the network, or join by address");
                return;
            }
            notice_ = silent + (setup_.code.empty() ? ": no room code yet" : "") +
                      "; check the lobby setting, or have your friend join by address";
        }
        // After the first wait, no faster than the keep-alives.
        const double every =
            waited >= timing.lobbyAnswerSeconds ? timing.keepAliveSeconds : timing.resendSeconds;
        if (now - sentAt_ >= every) {
            ask(now);
        }
    } else if (setup_.role == Role::Host && stage_ != Stage::Failed &&
               now - sentAt_ >= timing.keepAliveSeconds) {
        // By default 15 s without an answer; the keep-alives go on, so a returning lobby can still
        // reply.
        if (now - heardAt_ >= 3 * timing.keepAliveSeconds) {
            notice_ = lobbyName() +
                      " stopped answering: a friend cannot join by the code until it is back";
        }
        keepAlive(now);
    }
    if (stage_ == Stage::Punching) {
        if (now - punchedAt_ >= timing.punchSeconds) {
            punchingFailed(now);
        } else if (now - probedAt_ >= timing.probeEverySeconds) {
            probe(now);
        }
    }
    // If punching ended just above, the relay's wait starts at zero in this same call.
    if (stage_ == Stage::Relaying || (stage_ == Stage::Reached && relayed_ && !connected_)) {
        followRelay(now);
    }
}

void RoomClient::connected(bool relayed, double now) {
    (void)now;
    // Stops the relay's time limit for a guest, whose stage and address were already set.
    connected_ = true;
    if (setup_.role == Role::Guest) {
        return;
    }
    if (stage_ != Stage::Reached) {
        // It came in before any probe of its reached this side, or through the relay.
        reach(
            relayed ? relayedAt_.value_or(LobbyEndpoint{}) : peerSeenAs_.value_or(LobbyEndpoint{}),
            relayed);
    }
    // The way the session really came decides the flag, even when a punch had set it before.
    relayed_ = relayed;
}

void RoomClient::leave() {
    if (left_) {
        return;
    }
    if (setup_.role == Role::Host && !setup_.code.empty()) {
        // Sent past sendLobby, as there is no time to note; left_ then makes receive and update do
        // nothing.
        send_(setup_.lobby, encode(Leave{setup_.code}));
    }
    left_ = true;
}
