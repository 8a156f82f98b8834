#pragma once

#include "engine/base/Ref.h"
#include "framework/QMMessage.h"

#include <cstdint>
#include <map>
#include <vector>

// Message ids of the program.
enum QMMessageId : std::int32_t {
    QMMessageUploadFinished = 0,
    QMMessageUploadProgress = 1, // data pointer's value is the percent
    QMMessageUploadFailed = 2,
    QMMessageSaveVideoFailed = 4,
    QMMessageTutorialVideoFinished = 5,
    QMMessageReplayFinished = 7,
    QMMessageEnterForeground = 1024,
    QMMessageEnterBackground = 1025,
};

// The framework's message bus. Handlers (id, target, member function) are
// called synchronously on the poster's thread, in registration order. A
// handler registered during a dispatch joins after the outermost dispatch
// ends; one removed during a dispatch is not called again from that moment.
// Targets are not retained: unregister before going away.
class QMMessageManager : public engine::Ref {
public:
    static QMMessageManager* shared();

    QMMessageManager() = default;
    [[nodiscard]] virtual bool init();

    void registerObserver(std::int32_t id, engine::Ref* target, SEL_QMMessage selector);
    void unregisterObserver(std::int32_t id, engine::Ref* target, SEL_QMMessage selector);
    // Whether the target has a handler for the id that is not being removed.
    bool isObserving(std::int32_t id, const engine::Ref* target) const;
    void postMessage(std::int32_t id, void* data);
    void postDelayMessage(std::int32_t id, void* data);
    void flushDelayedMessage();

private:
    struct Handler {
        std::int32_t id;
        engine::Ref* target;
        SEL_QMMessage selector;
        bool operator==(const Handler& other) const
        {
            return id == other.id && target == other.target && selector == other.selector;
        }
    };
    struct Delayed {
        std::int32_t id;
        void* data;
    };

    void removeFirst(const Handler& handler);
    bool isPendingRemoval(const Handler& handler) const;

    std::multimap<std::int32_t, Handler> m_handlers;
    std::int32_t m_depth = 0;
    std::vector<Handler> m_pendingAdditions;
    std::vector<Handler> m_pendingRemovals;
    std::vector<Delayed> m_delayed;
};
