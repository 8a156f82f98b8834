#pragma once

#include "framework/TEA.h"

#include <cstddef>
#include <memory>

// The program's one data-file cipher, keyed at start-up, for deciphering
// buffers such as server replies.
class QMConfig {
public:
    static QMConfig* shared();

    QMConfig() = default;
    virtual ~QMConfig() = default;
    QMConfig(const QMConfig&) = delete;
    QMConfig& operator=(const QMConfig&) = delete;

    // Drops any cipher.
    [[nodiscard]] virtual bool init();

    // Replaces the cipher with one keyed from the key text.
    bool setKey(const char* keyText);
    bool hasKey() const { return m_tea != nullptr; }

    // The buffer deciphered, as text up to its first NUL; autoreleased, valid
    // until the frame ends. "" when no key has been set.
    const char* decrypt(const void* buffer, std::size_t length);

    // The named file from the writable directory when it is there, otherwise
    // through the search paths; deciphered when a key is set. "" when it
    // cannot be read.
    [[nodiscard]] const char* loadConf(const char* name);

private:
    std::unique_ptr<TEA> m_tea;
};
