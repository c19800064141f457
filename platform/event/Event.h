#pragma once
// Typed events with connection objects. Handlers run in connection order over a snapshot, so a
// handler may connect or disconnect others; one connected with an owner is dropped, not
// called, once its owner has been destroyed.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/object/Object.h"

namespace platform {

class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<void> state, std::function<void()> disconnect)
        : state_(std::move(state)), disconnect_(std::move(disconnect)) {}
    void Disconnect() {
        if (!state_.expired() && disconnect_) disconnect_();
        disconnect_ = nullptr;
        state_.reset();
    }
    bool Connected() const { return !state_.expired() && disconnect_ != nullptr; }

private:
    std::weak_ptr<void> state_;
    std::function<void()> disconnect_;
};

// Disconnects when it goes out of scope.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : connection_(std::move(c)) {}
    ScopedConnection(ScopedConnection&&) = default;
    ScopedConnection& operator=(ScopedConnection&& other) {
        if (this != &other) {
            connection_.Disconnect();
            connection_ = std::move(other.connection_);
        }
        return *this;
    }
    ~ScopedConnection() { connection_.Disconnect(); }
    void Disconnect() { connection_.Disconnect(); }

private:
    Connection connection_;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // The handlers' list is made at the first connection: most events of a battle (those of
    // every animation entry) never get one. Copies share one list, as they always have.
    Event() = default;
    Event(const Event& other) : state_(other.Shared()) {}
    Event& operator=(const Event& other) {
        state_ = other.Shared();
        return *this;
    }
    Event(Event&&) = default;
    Event& operator=(Event&&) = default;

    Connection Connect(Handler handler) { return Add(std::move(handler), {}, false); }
    // The handler is skipped and dropped once `owner` is destroyed.
    Connection Connect(Object* owner, Handler handler) { return Add(std::move(handler), Ref<Object>(owner), true); }

    // Most events have no handler: that much is asked where it is emitted.
    void Emit(Args... args) const {
        if (state_ && !state_->entries.empty()) EmitToHandlers(args...);
    }
    void operator()(Args... args) const { Emit(std::forward<Args>(args)...); }
    // Calls `first(args...)`, then the handlers as Emit would, as if `first` were connected
    // ahead of them all: the handlers are those connected when this is called.
    template <typename First>
    void EmitAfter(First&& first, Args... args) const {
        if (!state_ || state_->entries.empty()) {
            first(args...);
            return;
        }
        auto snapshot = state_->entries;
        first(args...);
        for (auto& e : snapshot) Deliver(e, args...);
    }

    bool HasHandlers() const { return state_ && !state_->entries.empty(); }
    std::size_t HandlerCount() const { return state_ ? state_->entries.size() : 0; }
    void Clear() {
        if (state_) state_->entries.clear();
    }

private:
    [[gnu::noinline]] void EmitToHandlers(Args&... args) const {
        const std::vector<Entry>& live = state_->entries;
        if (live.size() == 1) {
            // The common case, without a vector for the snapshot.
            Entry only = live.front();
            Deliver(only, args...);
            return;
        }
        auto snapshot = live;
        for (auto& e : snapshot) Deliver(e, args...);
    }
    struct Entry {
        int id;
        Handler handler;
        Ref<Object> owner;
        bool owned;
    };
    struct State {
        std::vector<Entry> entries;
        int nextId = 1;
    };

    const std::shared_ptr<State>& Shared() const {
        if (!state_) state_ = std::make_shared<State>();
        return state_;
    }
    Connection Add(Handler handler, Ref<Object> owner, bool owned) {
        Shared();
        int id = state_->nextId++;
        state_->entries.push_back({id, std::move(handler), owner, owned});
        std::weak_ptr<State> weak = state_;
        return Connection(state_, [weak, id] {
            if (auto s = weak.lock())
                s->entries.erase(std::remove_if(s->entries.begin(), s->entries.end(),
                                                [id](const Entry& e) { return e.id == id; }),
                                 s->entries.end());
        });
    }
    void Deliver(Entry& e, Args&... args) const {
        if (!IsConnected(e.id)) return;
        if (e.owned && !e.owner) {
            Remove(e.id);
            return;
        }
        e.handler(args...);
    }
    bool IsConnected(int id) const {
        for (auto& e : state_->entries)
            if (e.id == id) return true;
        return false;
    }
    void Remove(int id) const {
        auto& v = state_->entries;
        v.erase(std::remove_if(v.begin(), v.end(), [id](const Entry& e) { return e.id == id; }), v.end());
    }

    mutable std::shared_ptr<State> state_;  // null until the first connection or copy
};

}  // namespace platform
