/*
 * Keeps a TURN allocation alive as a state machine driven by received datagrams and by tick().
 * Requests go through issue() into a pending list, are resent with growing waits, and leave the
 * list when a matching answer arrives. The first request goes out unsigned; the relay's challenge
 * supplies the nonce and realm from which the signing key is made, and the request is then
 * repeated. Once Ready, tick() renews the allocation, permissions and channels. Bytes for the
 * relay and data from peers gather in two queues that the caller must empty.
 */
#include "relay/TurnClient.hpp"

#include <algorithm>
#include <utility>

#include "relay/Md5.hpp"

namespace {

using Method = StunMessage::Method;
using Kind = StunMessage::Kind;

// Numbers from 0x4000 begin with the bits 01, by which receive() tells ChannelData from STUN.
constexpr std::uint16_t firstChannel = 0x4000;
constexpr std::uint8_t udp = 17;
// A nonce may go stale this often in a row before the relay is taken to be
// refusing.
constexpr int maxStaleNonces = 3;

// The transaction stays all zero here; issue() or the caller sets a fresh one before sending.
StunMessage request(Method method) {
    StunMessage message;
    message.method = method;
    message.kind = Kind::Request;
    return message;
}

// The port of a permission does not count: the relay lets in a whole address.
LobbyEndpoint withoutPort(LobbyEndpoint address) {
    address.port = 0;
    return address;
}

// Gives for example "486 Allocation Quota Reached", or "an error" when the code is missing or out
// of range.
std::string described(const StunMessage& response) {
    const std::optional<int> code = response.error();
    const std::string reason = response.errorReason();
    return (code ? std::to_string(*code) : std::string("an error")) +
           (reason.empty() ? "" : " " + reason);
}

}  // namespace

TurnClient::TurnClient(Credentials credentials, std::function<std::uint32_t()> random)
    : credentials_(std::move(credentials)), random_(std::move(random)) {}

// No nonce is known yet, so this first request is unsigned and a 401 is the expected answer;
// onError() then repeats it signed. The time limit counts from here and covers both rounds.
void TurnClient::start(LobbyTime now) {
    started_ = now;
    StunMessage allocate = request(Method::Allocate);
    // The protocol number takes the first byte; the other three are reserved and zero.
    allocate.add(StunMessage::requestedTransport, {udp, 0, 0, 0});
    issue(std::move(allocate), now);
}

StunMessage::Transaction TurnClient::freshTransaction() {
    StunMessage::Transaction transaction;
    // Three random numbers fill the twelve bytes, four at a time.
    for (std::size_t i = 0; i < transaction.size(); i += 4) {
        const std::uint32_t number = random_();
        for (std::size_t b = 0; b < 4; ++b) {
            transaction[i + b] = static_cast<std::uint8_t>(number >> (8 * b));
        }
    }
    return transaction;
}

void TurnClient::issue(StunMessage message, LobbyTime now, std::optional<LobbyEndpoint> peer) {
    // Callers may add addresses before this call, since setTransaction() rewrites them for the new
    // transaction.
    message.setTransaction(freshTransaction());
    Pending pending{std::move(message), now, firstRetransmit, 0, 0, peer};
    send(pending, now);
    pending_.push_back(std::move(pending));
}

void TurnClient::send(Pending& pending, LobbyTime now) {
    // Signed at each send, not once: a resend keeps its transaction but carries the newest nonce,
    // even if another request's answer brought it in the meantime.
    outgoing_.push_back(signedBytes(pending.request));
    pending.sentAt = now;
    ++pending.sends;
}

std::vector<std::uint8_t> TurnClient::signedBytes(const StunMessage& message) const {
    // An empty nonce means the relay has not challenged yet, so there is no key to sign with.
    if (nonce_.empty()) {
        return message.encode();
    }
    // Works on a copy, so the pending request stays free of credentials and can be signed again
    // without carrying them twice. They are added before encode(), because the signature must
    // cover them.
    StunMessage signed_ = message;
    signed_.addText(StunMessage::username, credentials_.username);
    signed_.addText(StunMessage::realm, realm_);
    signed_.addText(StunMessage::nonce, nonce_);
    return signed_.encode(key_);
}

void TurnClient::receive(const std::vector<std::uint8_t>& bytes, LobbyTime now) {
    if (state_ == State::Failed || state_ == State::Closed || bytes.empty()) {
        return;
    }
    // ChannelData starts with 01, STUN with 00.
    if ((bytes[0] & 0xc0) == 0x40) {
        onChannelData(bytes);
        return;
    }
    const std::optional<StunMessage> message = StunMessage::decode(bytes);
    if (!message) {
        return;
    }
    if (message->kind == Kind::Indication) {
        onIndication(*message);
    } else if (message->kind != Kind::Request) {
        onResponse(bytes, *message, now);
    }
}

void TurnClient::onResponse(const std::vector<std::uint8_t>& bytes, const StunMessage& response,
                            LobbyTime now) {
    // An answer to a request already settled finds nothing here, so the second answer to a resent
    // request is ignored.
    const auto found = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& pending) {
        return pending.request.transaction == response.transaction &&
               pending.request.method == response.method;
    });
    if (found == pending_.end()) {
        return;
    }
    // Only the relay, which knows the password, can sign an answer: a
    // success that is not signed could be anyone's.
    const bool signedRequest = !nonce_.empty();
    if (response.kind == Kind::Success && signedRequest &&
        !StunMessage::integrityFits(bytes, key_)) {
        // The request stays pending, so the relay's own answer can still settle it and resending
        // goes on.
        return;
    }
    // Taken out before it is handled: the handlers may add to `pending_`, which would invalidate
    // `found`.
    Pending pending = std::move(*found);
    pending_.erase(found);
    if (response.kind == Kind::Success) {
        onSuccess(pending, response, now);
    } else {
        onError(std::move(pending), response, now);
    }
}

void TurnClient::onSuccess(const Pending& pending, const StunMessage& response, LobbyTime now) {
    switch (pending.request.method) {
        case Method::Allocate: {
            if (state_ != State::Allocating) {
                return;
            }
            relayed_ = response.address(StunMessage::xorRelayedAddress);
            if (!relayed_) {
                fail("the relay gave no address");
                return;
            }
            // Ten minutes if the relay names no lifetime, and never under one minute. Renewing at
            // half of it leaves time for resends: 600 s is renewed after 300 s.
            lifetime_ = std::chrono::seconds(
                std::max<std::uint32_t>(response.number(StunMessage::lifetime).value_or(600), 60));
            refreshAt_ = now + lifetime_ / 2;
            state_ = State::Ready;
            // Peers permitted while allocating were only recorded; their requests go out now.
            for (Permission& permission : permissions_) {
                askPermission(permission, now);
            }
            return;
        }
        case Method::Refresh:
            lifetime_ = std::chrono::seconds(
                std::max<std::uint32_t>(response.number(StunMessage::lifetime).value_or(600), 60));
            refreshAt_ = now + lifetime_ / 2;
            return;
        case Method::ChannelBind:
            for (Channel& channel : channels_) {
                // Compared with the port, as a channel belongs to one address and port. From here
                // on sendTo() uses ChannelData for this peer.
                if (pending.peer && channel.peer == *pending.peer) {
                    channel.bound = true;
                }
            }
            return;
        default:
            return;
    }
}

void TurnClient::onError(Pending pending, const StunMessage& response, LobbyTime now) {
    // A missing or invalid code becomes 0, which matches no special case and ends as a plain
    // refusal.
    const int code = response.error().value_or(0);
    // Only the first 401 is a challenge. Once a nonce is held the request was signed, so another
    // 401 means the credentials themselves were refused.
    const bool firstChallenge = code == 401 && nonce_.empty();
    // The count travels with the request through its retries: three 438 answers in a row are
    // retried, and the fourth is handled as a refusal below.
    const bool stale = code == 438 && pending.staleNonces < maxStaleNonces;
    if (firstChallenge || stale) {
        const std::optional<std::string> nonce = response.text(StunMessage::nonce);
        const std::optional<std::string> realm = response.text(StunMessage::realm);
        // Without a usable nonce there is nothing to retry with, so the answer falls through to
        // the switch as a refusal.
        if (nonce && !nonce->empty() && nonce->size() <= 763) {
            // A realm that is absent or too long leaves the earlier one in force.
            if (realm && realm->size() <= 763) {
                realm_ = *realm;
            }
            nonce_ = *nonce;
            key_.clear();
            // The long-term key is the MD5 of "username:realm:password", so it has to be made
            // again whenever the realm may have changed.
            const Md5::Digest key =
                Md5::of(credentials_.username + ":" + realm_ + ":" + credentials_.password);
            key_.assign(key.begin(), key.end());
            StunMessage again = std::move(pending.request);
            // The retry is a new request to the relay and needs its own transaction. Its send
            // count and wait start over as well, while the peer is carried along for the handlers.
            again.setTransaction(freshTransaction());
            Pending retry{
                std::move(again), now, firstRetransmit, 0, pending.staleNonces + (stale ? 1 : 0),
                pending.peer};
            send(retry, now);
            pending_.push_back(std::move(retry));
            return;
        }
    }
    switch (pending.request.method) {
        case Method::Allocate:
            if (code == 401) {
                fail(
                    "the relay refused the credentials the lobby gave: they are wrong or have "
                    "expired (" +
                    described(response) + ")");
            } else if (code == 486) {
                fail("the relay allows no more relayed addresses for these credentials (" +
                     described(response) + ")");
            } else {
                fail("the relay refused to give an address (" + described(response) + ")");
            }
            return;
        case Method::Refresh:
            if (state_ == State::Ready) {
                fail("the relay ended the relayed address (" + described(response) + ")");
            }
            return;
        case Method::CreatePermission:
            // The relay will not relay to that address (a private one, say):
            // nothing from there gets through, the rest goes on.
            permissions_.erase(std::remove_if(permissions_.begin(), permissions_.end(),
                                              [&](const Permission& permission) {
                                                  // With the permission gone, sendTo() drops data for
                                                  // the address and indications from it are ignored
                                                  // until permit() is called again.
                                                  return pending.peer &&
                                                         permission.address ==
                                                             withoutPort(*pending.peer);
                                              }),
                               permissions_.end());
            return;
        case Method::ChannelBind:
            // The peer can still be reached through Send indications; the next sendTo() to it
            // makes a new channel and asks again.
            channels_.erase(std::remove_if(channels_.begin(), channels_.end(),
                                           [&](const Channel& channel) {
                                               return pending.peer && channel.peer == *pending.peer;
                                           }),
                            channels_.end());
            return;
        default:
            return;
    }
}

void TurnClient::onIndication(const StunMessage& message) {
    if (message.method != Method::Data || state_ != State::Ready) {
        return;
    }
    const std::optional<LobbyEndpoint> from = message.address(StunMessage::xorPeerAddress);
    const auto* bytes = message.find(StunMessage::data);
    // Both attributes must be there. The permission is checked by address alone, but the delivery
    // keeps the sender's port.
    if (from && bytes != nullptr && permitted(*from)) {
        delivered_.push_back({*from, *bytes});
    }
}

void TurnClient::onChannelData(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 4 || state_ != State::Ready) {
        return;
    }
    // The header 40 01 00 05 means channel 0x4001 with 5 bytes of data. If the relay padded the
    // datagram to 12 bytes, the last three are cut off.
    const auto number = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
    const std::size_t size = static_cast<std::size_t>(bytes[2] << 8 | bytes[3]);
    // Over UDP the relay may pad the data to four bytes.
    if (size > bytes.size() - 4) {
        return;
    }
    for (const Channel& channel : channels_) {
        if (channel.number == number && channel.bound) {
            delivered_.push_back(
                {channel.peer,
                 std::vector<std::uint8_t>(bytes.begin() + 4,
                                           bytes.begin() + 4 + static_cast<std::ptrdiff_t>(size))});
            return;
        }
    }
}

void TurnClient::tick(LobbyTime now) {
    if (state_ == State::Failed || state_ == State::Closed) {
        return;
    }
    // Tested before the resends, so an allocation past its limit fails without another request
    // going out.
    if (state_ == State::Allocating && now - started_ >= allocateLimit) {
        fail(nonce_.empty() ? "the relay did not answer within 2 s"
                            : "the relay did not give an address within 2 s");
        return;
    }
    // send() does not touch `pending_`, so it may be called inside this loop; issue() would add to
    // the list and invalidate the references.
    for (Pending& pending : pending_) {
        if (now - pending.sentAt < pending.wait) {
            continue;
        }
        // With waits doubling from 250 ms, the seven sends fall at 0, 0.25, 0.75, 1.75, 3.75, 7.75
        // and 15.75 s, and the failure comes at 31.75 s. This holds for every kind of request, as
        // silence means the relay is gone.
        if (pending.sends >= maxSends) {
            fail("the relay stopped answering");
            // fail() has emptied the list being walked, so the loop must not go on.
            return;
        }
        pending.wait *= 2;
        send(pending, now);
    }
    if (state_ != State::Ready) {
        return;
    }
    const bool refreshing = std::any_of(pending_.begin(), pending_.end(), [](const Pending& p) {
        return p.request.method == Method::Refresh;
    });
    // A refresh still being resent or retried after a stale nonce stays in the list, and no second
    // one is started beside it.
    if (now >= refreshAt_ && !refreshing) {
        StunMessage refresh = request(Method::Refresh);
        refresh.addNumber(StunMessage::lifetime,
                          static_cast<std::uint32_t>(
                              std::chrono::duration_cast<std::chrono::seconds>(lifetime_).count()));
        issue(std::move(refresh), now);
        refreshAt_ = now + lifetime_ / 2;
    }
    // Permissions lapse at the relay after five minutes, so they are renewed after four.
    // askPermission() sets `asked` at once, which keeps the next tick from asking again.
    for (Permission& permission : permissions_) {
        if (now - permission.asked >= permissionRefresh) {
            askPermission(permission, now);
        }
    }
    for (Channel& channel : channels_) {
        // `bound` stays set during the renewal, so data keeps using the channel.
        if (now - channel.asked >= channelRefresh) {
            askChannel(channel, now);
        }
    }
}

void TurnClient::permit(const LobbyEndpoint& peer, LobbyTime now) {
    // A second port on a permitted address adds nothing, as permitted() ignores ports. Beyond
    // eight addresses the call has no effect.
    if (state_ == State::Failed || state_ == State::Closed || permitted(peer) ||
        permissions_.size() >= maxPeers) {
        return;
    }
    permissions_.push_back({withoutPort(peer), now});
    if (state_ == State::Ready) {
        askPermission(permissions_.back(), now);
    }
}

void TurnClient::askPermission(Permission& permission, LobbyTime now) {
    StunMessage create = request(Method::CreatePermission);
    create.addAddress(StunMessage::xorPeerAddress, permission.address);
    // The peer handed to issue() is how onError() finds the permission to remove if the relay
    // refuses.
    permission.asked = now;
    issue(std::move(create), now, permission.address);
}

void TurnClient::askChannel(Channel& channel, LobbyTime now) {
    StunMessage bind = request(Method::ChannelBind);
    // Two bytes of number and two reserved zeros: channel 0x4001 is written as 40 01 00 00.
    bind.add(StunMessage::channelNumber, {static_cast<std::uint8_t>(channel.number >> 8),
                                          static_cast<std::uint8_t>(channel.number & 0xff), 0, 0});
    bind.addAddress(StunMessage::xorPeerAddress, channel.peer);
    channel.asked = now;
    issue(std::move(bind), now, channel.peer);
}

bool TurnClient::permitted(const LobbyEndpoint& peer) const {
    return std::any_of(permissions_.begin(), permissions_.end(),
                       [&](const Permission& p) { return p.address == withoutPort(peer); });
}

void TurnClient::sendTo(const LobbyEndpoint& peer, const std::vector<std::uint8_t>& payload,
                        LobbyTime now) {
    // The ChannelData length field has 16 bits, so a larger payload could not be described.
    if (state_ != State::Ready || !permitted(peer) || payload.size() > 0xffff) {
        return;
    }
    auto channel = std::find_if(channels_.begin(), channels_.end(),
                                [&](const Channel& c) { return c.peer == peer; });
    // The first payload to a peer starts the binding. When all eight channels are taken, further
    // peers are served by Send indications alone.
    if (channel == channels_.end() && channels_.size() < maxPeers) {
        // Finds the lowest free number: with 0x4000 and 0x4002 in use it gives 0x4001. At most
        // seven are taken at this point, so the search ends by 0x4007.
        std::uint16_t number = firstChannel;
        while (std::any_of(channels_.begin(), channels_.end(),
                           [&](const Channel& c) { return c.number == number; })) {
            ++number;
        }
        channels_.push_back({peer, number, false, now});
        askChannel(channels_.back(), now);
        // push_back() may have moved the channels, so the iterator is taken again.
        channel = channels_.end() - 1;
    }
    if (channel != channels_.end() && channel->bound) {
        std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(channel->number >> 8),
                                        static_cast<std::uint8_t>(channel->number & 0xff),
                                        static_cast<std::uint8_t>(payload.size() >> 8),
                                        static_cast<std::uint8_t>(payload.size() & 0xff)};
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        outgoing_.push_back(std::move(bytes));
        return;
    }
    // Until the channel is bound: a Send indication, which needs no answer.
    StunMessage indication;
    indication.method = Method::Send;
    indication.kind = Kind::Indication;
    // Indications get no answer and skip issue(), so the transaction is set here and nothing is
    // resent. They are also sent unsigned.
    indication.setTransaction(freshTransaction());
    indication.addAddress(StunMessage::xorPeerAddress, peer);
    indication.add(StunMessage::data, payload);
    outgoing_.push_back(indication.encode());
}

void TurnClient::close() {
    if (state_ == State::Ready) {
        StunMessage refresh = request(Method::Refresh);
        refresh.setTransaction(freshTransaction());
        // A lifetime of zero tells the relay to end the allocation. The request is queued once and
        // not kept as pending, so the caller must still call takeOutgoing() after close() to send
        // it.
        refresh.addNumber(StunMessage::lifetime, 0);
        outgoing_.push_back(signedBytes(refresh));
    }
    // A failed client stays Failed, so its reason remains available to the player.
    if (state_ != State::Failed) {
        state_ = State::Closed;
    }
    pending_.clear();
}

// Clears `pending_`, so callers must not use references or iterators into it afterwards. Bytes
// already queued are kept for takeOutgoing().
void TurnClient::fail(const std::string& why) {
    state_ = State::Failed;
    failure_ = why;
    pending_.clear();
}

std::vector<std::vector<std::uint8_t>> TurnClient::takeOutgoing() {
    // Leaves the queue empty, so each datagram is handed out once, in the order it was queued.
    return std::exchange(outgoing_, {});
}

std::vector<TurnClient::Delivery> TurnClient::takeDelivered() {
    return std::exchange(delivered_, {});
}
